#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// The HUD's replay button: hidden when a level starts, shown once a ragdoll has died; Play
/// (also wired to the level complete screen's button) asks the front end to show the replay.
class ReplayButton : public engine::Component {
    COMPONENT(ReplayButton)
public:
    /// The button shown after a death.
    engine::Ref<engine::SceneObject> button;

    static void Reflect(engine::Reflector<ReplayButton>& r);

    void OnEnable() override;
    void OnDisable() override;
    /// Asks for the replay of the last seconds of play.
    void Play();

private:
    void Show();
    void Hide(const std::string& level);
};
