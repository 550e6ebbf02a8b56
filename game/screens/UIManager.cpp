/*
 * Drives the game scene's overlay from saved preferences, remote settings and level events. Start
 * copies the sound and haptic preferences into toggles and decides which buttons and prompts
 * appear; the toggle handlers then change the flag, the preference and the icons together. Update
 * runs the skin button's slide, a small state machine made of the button's active state, an idle
 * timer and two tween flags. A completed level leads to the win view after a short delay.
 */
#include "game/screens/UIManager.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Url.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/RemoteConfig.h"

REGISTER_COMPONENT(UIManager);

using Kestrelan::Tools::GlobalPrefs;

namespace {
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    // A reference that resolves to null is skipped, so callers need no check of their own.
    if (engine::SceneObject* obj = o.Get()) obj->SetActive(active);
}
// Off-screen x of the hidden skin button, canvas units.
constexpr float kSkinButtonOut = 300;
constexpr float kSlideSeconds = 0.5f;
}  // namespace

void UIManager::Reflect(engine::Reflector<UIManager>& r) {
    r.Field("hapticOn", &UIManager::hapticOn);
    r.Field("hapticOff", &UIManager::hapticOff);
    r.Field("soundOn", &UIManager::soundOn);
    r.Field("soundOff", &UIManager::soundOff);
    r.Field("btnCpHud", &UIManager::btnCpHud);
    r.Field("btnSkins", &UIManager::btnSkins);
    r.Field("btnWeapons", &UIManager::btnWeapons);
    r.Field("viewHud", &UIManager::viewHud);
    r.Field("viewSettings", &UIManager::viewSettings);
    r.Field("viewRate", &UIManager::viewRate);
    r.Field("viewCrossPromo", &UIManager::viewCrossPromo);
    r.Field("viewWin", &UIManager::viewWin);
    r.Field("skinShop", &UIManager::skinShop);
    r.Field("timeToShowAgain", &UIManager::timeToShowAgain, engine::FieldCheck::Between(0, 60));
    r.Field("txtLevel", &UIManager::txtLevel);
    r.Method("ReloadLevel", &UIManager::ReloadLevel);
    r.Method("ChangeSound", &UIManager::ChangeSound);
    r.Method("ChangeHaptic", &UIManager::ChangeHaptic);
    r.Method("SkinShop", &UIManager::SkinShop);
    r.Method("CloseShop", &UIManager::CloseShop);
    r.Method("CrossPromotion", &UIManager::CrossPromotion);
    r.Method("OpenCrossPromoApp", &UIManager::OpenCrossPromoApp);
}

void UIManager::Awake() {
    // The first live instance stays: a later one destroys its own object and leaves instance_
    // alone.
    if (instance_ && instance_.Get() != this) {
        engine::Destroy(Owner());
        return;
    }
    instance_ = this;
}

void UIManager::OnDestroy() {
    // A destroyed duplicate must not clear the reference to the instance that stays.
    if (instance_.Get() == this) instance_ = nullptr;
}

void UIManager::OnEnable() {
    EventManager::OnLevelLoaded.Subscribe(this, &UIManager::UpdateLevelTextUI);
    EventManager::OnLevelComplete.Subscribe(this, &UIManager::LevelComplete);
}

void UIManager::OnDisable() {
    EventManager::OnLevelLoaded.Unsubscribe(this, &UIManager::UpdateLevelTextUI);
    EventManager::OnLevelComplete.Unsubscribe(this, &UIManager::LevelComplete);
}

void UIManager::Start() {
    // Any stored value above 0 counts as on; the handlers write back 1 or 0.
    soundToggle = GlobalPrefs::Sound() > 0;
    hapticToggle = GlobalPrefs::Haptics() > 0;
    SetActive(btnSkins, RemoteConfig::enableSkinShop);
    // The stored level counts from 0 and the threshold from 1: with enableWeapons at 5, the button
    // first shows at stored level 4.
    SetActive(btnWeapons, GlobalPrefs::CurrentLevel() + 1 >= RemoteConfig::enableWeapons);
    ShowToggleLooks();
    CheckRateAndCp();
}

// Keeps exactly one object of each on/off pair active, so it must run after every change of a
// toggle.
void UIManager::ShowToggleLooks() {
    SetActive(soundOn, soundToggle);
    SetActive(soundOff, !soundToggle);
    SetActive(hapticOn, hapticToggle);
    SetActive(hapticOff, !hapticToggle);
}

void UIManager::CheckRateAndCp() {
    SetActive(btnCpHud, GlobalPrefs::CurrentLevel() + 1 >= RemoteConfig::cpStartLevel);
    // Ends only the rating part; the cross-promotion button has already been set.
    if (GlobalPrefs::Rated() > 1) return;
    // The loading scene lifts the first prompt to its start level; a game scene started on its
    // own (development runs, the bot) must not prompt on level 1 either.
    if (GlobalPrefs::RateLevel() < RemoteConfig::rateUsStartLevel - 1)
        GlobalPrefs::RateLevel(RemoteConfig::rateUsStartLevel - 1);
    if (GlobalPrefs::CurrentLevel() < GlobalPrefs::RateLevel()) return;
    // Moves the threshold on before the prompt shows, counting from the old threshold rather than
    // the current level. With rateUsStartLevel 5 and rateUsInterval 10, the first prompt comes at
    // stored level 4 and the next is due from level 14.
    GlobalPrefs::RateLevel(GlobalPrefs::RateLevel() + RemoteConfig::rateUsInterval);
    engine::Ref<engine::SceneObject> rate = viewRate;
    engine::Tweens::DelayedCall(0.75f, [rate] { SetActive(rate, true); }).SetTarget(this);
}

void UIManager::Update() {
    if (RemoteConfig::enableSkinShop) SlideSkinButton();
}

void UIManager::SlideSkinButton() {
    engine::SceneObject* button = btnSkins.Get();
    if (!button) return;
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect) return;
    // The tweens outlive this call, so the accessors hold a Ref and do nothing once the rectangle
    // is gone.
    engine::Ref<engine::RectTransform> r(rect);
    auto getX = [r] { return r ? r->anchoredPosition.x : 0.f; };
    auto setX = [r](float x) {
        if (r) r->anchoredPosition.x = x;
    };
    // A press while the button is showing restarts the idle count, but it slides the button out
    // only when it lands off the interface, so a press on the button itself leaves it in place.
    if (engine::Input::GetMouseButtonDown(0) && button->ActiveSelf()) {
        skinBtnTimer = 0;
        if (!engine::EventSystem::IsPointerOverGameObject() && !tweenOutPlaying) {
            // The button stays active until the slide ends, so this flag keeps further presses
            // from starting a second slide.
            tweenOutPlaying = true;
            engine::Ref<UIManager> self(this);
            engine::Tweens::To(getX, setX, kSkinButtonOut, kSlideSeconds)
                .SetTarget(rect)
                .OnComplete([self] {
                    if (UIManager* m = self.Get()) {
                        SetActive(m->btnSkins, false);
                        m->tweenOutPlaying = false;
                    }
                });
        }
    }
    // Time counts only while the button is inactive and no press is held. A press made while it is
    // hidden pauses the count without resetting it: after 2 seconds and a hold, 1 more second
    // reaches the default of 3.
    if (engine::Input::GetMouseButton(0) || button->ActiveSelf()) return;
    skinBtnTimer += engine::Time::DeltaTime();
    if (skinBtnTimer >= timeToShowAgain && !tweenInPlaying) {
        tweenInPlaying = true;
        // Activated while still off-screen, so the whole slide in is seen; being active also stops
        // the count above.
        button->SetActive(true);
        engine::Ref<UIManager> self(this);
        engine::Tweens::To(getX, setX, 0.f, kSlideSeconds).SetTarget(rect).OnComplete([self] {
            if (UIManager* m = self.Get()) {
                m->skinBtnTimer = 0;
                m->tweenInPlaying = false;
            }
        });
    }
}

void UIManager::UpdateLevelTextUI(const std::string& level) {
    if (engine::Text* t = txtLevel.Get()) t->text = level;
}

void UIManager::ReloadLevel() {
    GlobalPrefs::AdPlacement(1);
    // The restart does not wait for the advert: no callback is passed, and the reset fires with or
    // without a manager.
    if (AdsManager* ads = AdsManager::Instance())
        ads->CallInterstitial(AdsPlacement::level_restart, nullptr, false);
    AnalyticsManager::LogLevelRestartEvent(GlobalPrefs::CurrentLevel() + 1);
    EventManager::DoFireResetLevel();
}

void UIManager::ChangeSound() {
    soundToggle = !soundToggle;
    GlobalPrefs::Sound(soundToggle ? 1 : 0);
    ShowToggleLooks();
}

void UIManager::ChangeHaptic() {
    hapticToggle = !hapticToggle;
    GlobalPrefs::Haptics(hapticToggle ? 1 : 0);
    ShowToggleLooks();
}

void UIManager::SkinShop() {
    SetActive(viewHud, false);
    SetActive(skinShop, true);
    AnalyticsManager::LogSkinShopOpen(GlobalPrefs::CurrentLevel() + 1);
}

void UIManager::CloseShop() {
    // Announces the stored selection again, so a skin that was only previewed in the shop gives
    // way to the saved one.
    EventManager::DoFirePlayerSkinChange(GlobalPrefs::CurrentPlayerSkinIndex());
    SetActive(viewHud, true);
    SetActive(skinShop, false);
}

void UIManager::CrossPromotion() {
    SetActive(viewCrossPromo, true);
}

void UIManager::OpenCrossPromoApp(const std::string& bundleId) {
    engine::Url::Open(bundleId);
}

void UIManager::LevelComplete(bool isSIMPLELevel) {
    AdsManager* ads = AdsManager::Instance();
    // Decides only how long the win view waits, 1.5 seconds when an interstitial is due and 2
    // otherwise; no advert is requested here.
    const bool interDue = ads && ads->IsInterCanBeSeenAfterLastInter();
    engine::Ref<UIManager> self(this);
    engine::Tweens::DelayedCall(interDue ? 1.5f : 2.f, [self, isSIMPLELevel] {
        UIManager* m = self.Get();
        if (!m) return;
        // The level numbers are read when the delay ends, so they are the ones stored at that
        // moment, not at the win.
        if (isSIMPLELevel)
            AnalyticsManager::LogLevelCompletedEvent(GlobalPrefs::CurrentLevel() + 1);
        else
            AnalyticsManager::LogBossLevelCompletedEvent(GlobalPrefs::CurrentBossLevel());
        SetActive(m->viewHud, false);
        SetActive(m->viewWin, true);
    }).SetTarget(this);
}
