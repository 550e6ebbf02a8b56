/*
 * Runs the boss level's offer and its restart button. Enabling wires the buttons, turns dragging
 * off, and then either starts the level free or shows the offer, which a rewarded play or a
 * decline settles. Play and restart share one request hold, and a serial number ties each answer
 * or timeout to the tap that began it. GlobalPrefs::isBossLevelRestarted carries a paid restart
 * over the level reset, so that the offer is skipped the next time this is enabled.
 */
#include "game/screens/BossLevelUIManager.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/screens/RewardedAds.h"

REGISTER_COMPONENT(BossLevelUIManager);

using Kestrelan::Tools::GlobalPrefs;

namespace {
// An empty reference is skipped. A scene object is switched directly, while a component such as a
// Button is switched through its owner, which hides the whole object.
template <class T>
void SetActive(const engine::Ref<T>& o, bool active) {
    if (T* obj = o.Get()) {
        if constexpr (std::is_same_v<T, engine::SceneObject>)
            obj->SetActive(active);
        else
            obj->Owner()->SetActive(active);
    }
}
}  // namespace

void BossLevelUIManager::Reflect(engine::Reflector<BossLevelUIManager>& r) {
    r.Field("PlayBtn", &BossLevelUIManager::PlayBtn);
    r.Field("NoThanksBtn", &BossLevelUIManager::NoThanksBtn);
    r.Field("RestartBtn", &BossLevelUIManager::RestartBtn);
    r.Field("BossOffer", &BossLevelUIManager::BossOffer);
    r.Field("adIcon", &BossLevelUIManager::adIcon);
    r.Field("BossAnimation", &BossLevelUIManager::BossAnimation);
    r.Field("NoThanksEnableDelay", &BossLevelUIManager::NoThanksEnableDelay,
            engine::FieldCheck::Between(0, 60));
}

void BossLevelUIManager::OnEnable() {
    EventManager::OnLevelComplete.Subscribe(this, &BossLevelUIManager::DisableRestartButton);
    EventManager::DoFireOnDisableDrag(true);
    EventManager::DoFireOnDisableBtns(true);
    if (engine::Button* b = PlayBtn.Get()) play_ = b->onClick.AddListener([this] { OnTapPlay(); });
    if (engine::Button* b = NoThanksBtn.Get())
        noThanks_ = b->onClick.AddListener([this] { OnNoThanks(); });
    if (engine::Button* b = RestartBtn.Get())
        restart_ = b->onClick.AddListener([this] { OnTapRestart(); });
    SetActive(RestartBtn, false);
    // The serial in request_ is not reset with the hold, so an answer from before this enabling
    // cannot match a later request.
    requestPending_ = false;
    offerTaken_ = false;
    isFirstTimeBossLevel = GlobalPrefs::FirstTimeBossLevel() <= 0;
    if (!isFirstTimeBossLevel) {
        EnableBossLevelOffer();
        return;
    }
    // Any value above 0 marks the free start as used, so the check above sends later boss levels
    // to the offer.
    GlobalPrefs::FirstTimeBossLevel(7);
    AnalyticsManager::LogBossLevelStartEvent(GlobalPrefs::CurrentBossLevel());
    SetActive(RestartBtn, true);
    DisableBossOffer();
}

void BossLevelUIManager::OnDisable() {
    EventManager::OnLevelComplete.Unsubscribe(this, &BossLevelUIManager::DisableRestartButton);
    if (engine::Button* b = PlayBtn.Get()) b->onClick.RemoveListener(play_);
    if (engine::Button* b = NoThanksBtn.Get()) b->onClick.RemoveListener(noThanks_);
    if (engine::Button* b = RestartBtn.Get()) b->onClick.RemoveListener(restart_);
    play_ = noThanks_ = restart_ = 0;
}

void BossLevelUIManager::EnableBossLevelOffer() {
    // The player has already paid for this attempt with an advert, so play begins directly: no
    // offer, restart button shown, dragging back on.
    if (GlobalPrefs::isBossLevelRestarted) {
        SetActive(BossAnimation, false);
        SetActive(BossOffer, false);
        SetActive(RestartBtn, true);
        EventManager::DoFireOnDisableDrag(false);
        return;
    }
    SetActive(BossAnimation, true);
    SetActive(BossOffer, true);
    EnableNoThanksAfterDelay();
}

void BossLevelUIManager::EnableNoThanksAfterDelay() {
    SetActive(NoThanksBtn, false);
    if (isFirstTimeBossLevel) return;
    // The callback holds its own reference to the button and does not touch this component. If the
    // button is gone by then, SetActive does nothing.
    engine::Ref<engine::Button> button = NoThanksBtn;
    engine::Tweens::DelayedCall(static_cast<float>(NoThanksEnableDelay), [button] {
        SetActive(button, true);
    }).SetTarget(this);
}

bool BossLevelUIManager::BeginRequest() {
    // A false return means a request is still held and the caller must drop the tap. Otherwise the
    // timed release starts with the new serial, so the hold ends even without an answer.
    if (requestPending_) return false;
    requestPending_ = true;
    StartRoutine(ReleaseRequestLater(++request_));
    return true;
}

void BossLevelUIManager::EndRequest(int request) {
    // Only the latest request may lift the hold. If request 1 timed out and request 2 is running,
    // a late answer to 1 leaves the hold of 2 in place.
    if (request == request_) requestPending_ = false;
}

engine::Routine BossLevelUIManager::ReleaseRequestLater(int request) {
    co_await engine::WaitSeconds{kRequestHoldSeconds};
    EndRequest(request);
}

void BossLevelUIManager::OnTapPlay() {
    if (offerTaken_ || !BeginRequest()) return;
    engine::Ref<BossLevelUIManager> self(this);
    // The serial is copied after BeginRequest has raised it, so it is this tap's own. The manager
    // is looked up again when the answer comes, as it may be gone by then.
    RewardedAds::Show("boss_level_offer", [self, request = request_](bool rewarded) {
        BossLevelUIManager* m = self.Get();
        if (!m) return;
        // Released before the reward is checked, so an unrewarded answer also frees the buttons
        // and the player can try again.
        m->EndRequest(request);
        // One boss level starts once, however many rewards come back for its offer.
        if (!rewarded || m->offerTaken_) return;
        m->offerTaken_ = true;
        AnalyticsManager::LogBossLevelStartEvent(GlobalPrefs::CurrentBossLevel());
        SetActive(m->RestartBtn, true);
        m->DisableBossOffer();
    });
}

void BossLevelUIManager::OnNoThanks() {
    GlobalPrefs::isBossLevelRestarted = false;
    AnalyticsManager::LogBossLevelSkipEvent(GlobalPrefs::CurrentBossLevel());
    EventManager::DoFireOnDisableDrag(false);
    EventManager::DoFireResetLevel();
}

void BossLevelUIManager::OnTapRestart() {
    if (!BeginRequest()) return;
    engine::Ref<BossLevelUIManager> self(this);
    RewardedAds::Show("boss_level_restart", [self, request = request_](bool rewarded) {
        // Only the release needs the manager. A granted reward still restarts the level when the
        // manager no longer exists.
        if (BossLevelUIManager* m = self.Get()) m->EndRequest(request);
        if (!rewarded) return;
        AnalyticsManager::LogBossLevelRestartEvent(GlobalPrefs::CurrentBossLevel());
        // Set before the reset fires, because EnableBossLevelOffer reads it when the manager is
        // next enabled.
        GlobalPrefs::isBossLevelRestarted = true;
        EventManager::DoFireResetLevel();
    });
}

void BossLevelUIManager::DisableBossOffer() {
    GlobalPrefs::isBossLevelRestarted = false;
    EventManager::DoFireOnDisableDrag(false);
    SetActive(BossAnimation, false);
    SetActive(BossOffer, false);
}

// The event passes a bool, but the button is hidden whatever its value.
void BossLevelUIManager::DisableRestartButton(bool) {
    SetActive(RestartBtn, false);
}
