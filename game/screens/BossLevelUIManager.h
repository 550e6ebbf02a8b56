#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}

/// The boss level's HUD: the offer (play behind a rewarded advert, "no thanks" after a delay),
/// dragging off until the player decides, the normal HUD buttons hidden, and a paid restart while
/// the boss level is played. The first boss level of a player's life is free.
class BossLevelUIManager : public engine::Component {
    COMPONENT(BossLevelUIManager)
public:
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::Button> NoThanksBtn;
    engine::Ref<engine::Button> RestartBtn;
    engine::Ref<engine::SceneObject> BossOffer;
    engine::Ref<engine::SceneObject> adIcon;
    engine::Ref<engine::SceneObject> BossAnimation;
    /// Seconds before the decline button shows.
    int NoThanksEnableDelay = 3;
    bool isFirstTimeBossLevel = false;

    static void Reflect(engine::Reflector<BossLevelUIManager>& r);

    void OnEnable() override;
    void OnDisable() override;

    void OnTapPlay();
    void OnNoThanks();
    void OnTapRestart();
    /// The boss level is complete: the restart button goes.
    void DisableRestartButton(bool state);

    void EnableBossLevelOffer();
    void EnableNoThanksAfterDelay();
    void DisableBossOffer();

private:
    engine::ListenerId play_ = 0, noThanks_ = 0, restart_ = 0;
};
