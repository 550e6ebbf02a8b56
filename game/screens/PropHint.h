#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class RigidBody;
class Text;
}  // namespace engine

/// The first time a level holds a prop the player sets off himself (a lever, the match, the
/// torch), a short line on the HUD says what to do with it. Each kind is explained once: the
/// save remembers it (GlobalPrefs::PropHintShown). The line goes after `showSeconds`, or as soon
/// as the player drags something.
class PropHint : public engine::Component {
    COMPONENT(PropHint)
public:
    /// The hint's pill on the HUD, hidden until there is something to say.
    engine::Ref<engine::SceneObject> hint;
    engine::Ref<engine::Text> txtHint;
    /// Seconds after the level starts before it looks (the level settles first).
    float delay = 1;
    /// Seconds the line stays up.
    float showSeconds = 6;

    static void Reflect(engine::Reflector<PropHint>& r);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The kind of player-set-off prop in the active scene whose hint has not been shown, in
    /// the order lever, match, torch; empty when there is none.
    static std::string UnexplainedKind();
    /// The line for `kind`.
    static const char* TextFor(const std::string& kind);
    /// The kind shown now (empty when none is up).
    const std::string& Showing() const { return showing_; }

private:
    void OnDrag(engine::RigidBody* body);
    void Hide();
    static constexpr float kReadSeconds = 1.5f;
    float elapsed_ = 0;
    bool looked_ = false;
    std::string showing_;
    float shownFor_ = 0;
};
