#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"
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

    /// Game seconds a rewarded request holds the play and restart buttons when no answer comes.
    static constexpr float kRequestHoldSeconds = 1.f;

private:
    // A rewarded advert hands its reward over a moment after it has closed; a tap in that moment
    // must not buy a second advert (nor log a second start). A request holds both buttons until
    // its answer comes, or until a second of play has passed without one: a refused request or
    // an advert closed early never answers, and play stands still while an advert is up.
    bool BeginRequest();
    void EndRequest(int request);
    engine::Routine ReleaseRequestLater(int request);

    engine::ListenerId play_ = 0, noThanks_ = 0, restart_ = 0;
    int request_ = 0;  // serial of the latest request
    bool requestPending_ = false;
    bool offerTaken_ = false;  // the offer's reward was granted: this boss level has started
};
