#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Canvas;
class RigidBody;
class Text;
}  // namespace engine

/// An instruction text in front of the camera that goes for good (this scene) as soon as the
/// player touches the screen or drags anything.
class TutTextHelp : public engine::Component {
    COMPONENT(TutTextHelp)
public:
    engine::Ref<engine::Text> txtIns;
    std::string instruction;
    /// Distance of the text plane from the camera.
    float txtDist = 45;
    engine::Ref<engine::Camera> camMain;
    engine::Ref<engine::Canvas> canvasTut;

    static void Reflect(engine::Reflector<TutTextHelp>& r);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Init();
    /// Hides the hint (any drag, or a press with no body).
    void OnDrag(engine::RigidBody* rb);
};
