#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class RigidBody;
}

/// A pointing hand that strokes from one point to another with a press at the end, showing
/// where and how to drag, until the player drags something: then the hand goes for the rest of
/// the scene (it has made its point, and a looping hand over a drag gets in the way).
class TutorialController : public engine::Component {
    COMPONENT(TutorialController)
public:
    engine::Ref<engine::Transform> startPosition;
    engine::Ref<engine::Transform> hand;
    float moveToEndDur = 1;
    float moveToStartDur = 0.5f;
    /// How much the hand grows for the press.
    float handScaleAmount = 0.15f;
    engine::Ease easeMoveToEnd = engine::Ease::InOutQuad;
    engine::Ease easeScale = engine::Ease::OutQuad;
    engine::Ease easeMoveToStart = engine::Ease::InOutQuad;
    engine::Ref<engine::Transform> endPosition;
    engine::Tween tutTween;

    static void Reflect(engine::Reflector<TutorialController>& r);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    /// One stroke; it chains into the next.
    void MoveSprite();
    /// The player dragged: the hand stops and hides.
    void OnDrag(engine::RigidBody* body);
    bool Dragged() const { return dragged_; }

private:
    // The press at the end of a stroke, then the way back.
    void Press();
    void Return();
    bool dragged_ = false;
};
