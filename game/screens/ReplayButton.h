#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// The HUD's replay button: shown once a ragdoll has died; Play (also wired to the level complete
/// screen's button) asks the front end to show the replay. Every death is marked in the
/// recording. A won level's replay stays for the next level: its HUD shows the button and the
/// recording holds until the player first touches the new level (a press that is not on a
/// button), which starts a fresh recording and hides the button. Any other level start (a
/// restart, a retry after a loss) hides it.
class ReplayButton : public engine::Component {
    COMPONENT(ReplayButton)
public:
    /// The button shown after a death.
    engine::Ref<engine::SceneObject> button;

    static void Reflect(engine::Reflector<ReplayButton>& r);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// Asks for the replay of the last seconds of play.
    void Play();
    /// The won level's replay is still held for this level.
    bool HoldingWonReplay() const { return holding_; }

private:
    void Show();
    void Died();
    void Hide(const std::string& level);
    void Won(bool normalLevel);
    void LetGo(bool keep);

    bool holding_ = false;
};
