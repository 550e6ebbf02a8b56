/*
 * Handles the choices on the win screen. Enabling picks a skin to offer, if one is due, and sizes
 * the panel to match. Continue and retry first disable the buttons, then fire their event at once
 * or after an interstitial when one is due. An accepted skin goes from the rewarded advert through
 * a short delay to SkinUnlocked, which stores and equips it and then continues. The offered index
 * in offerSkin links these steps, and both unlock methods check it against the catalogue before
 * use.
 */
#include "game/screens/LevelCompleteView.h"

#include <memory>
#include <random>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/screens/AdNotice.h"
#include "game/screens/ButtonScaleAnimation.h"
#include "game/screens/RewardedAds.h"
#include "game/startup/RemoteConfig.h"

REGISTER_COMPONENT(LevelCompleteView);

using Kestrelan::Tools::GlobalPrefs;

void LevelCompleteView::Reflect(engine::Reflector<LevelCompleteView>& r) {
    r.Field("imgCharIcon", &LevelCompleteView::imgCharIcon);
    r.Field("container", &LevelCompleteView::container);
    r.Field("skinHolder", &LevelCompleteView::skinHolder);
    r.Field("btnContinue", &LevelCompleteView::btnContinue);
    r.Field("btnRetry", &LevelCompleteView::btnRetry);
    r.Field("skinOfferStartLevel", &LevelCompleteView::skinOfferStartLevel,
            engine::FieldCheck::Between(0, 100000));
    r.Field("objAdNotAvailable", &LevelCompleteView::objAdNotAvailable);
    r.Field("panel", &LevelCompleteView::panel);
    r.Field("compactHeight", &LevelCompleteView::compactHeight,
            engine::FieldCheck::Between(0, 100000));
    r.Method("ButtonContinue", &LevelCompleteView::ButtonContinue);
    r.Method("ButtonRetry", &LevelCompleteView::ButtonRetry);
    r.Method("UnlockSkinOnRewardAd", &LevelCompleteView::UnlockSkinOnRewardAd);
}

void LevelCompleteView::Awake() {
    skinsData = SkinsData::Load();
}

void LevelCompleteView::OnEnable() {
    if (engine::SceneObject* c = container.Get()) c->SetActive(RemoteConfig::enableLevelComplete);
    // With the screen switched off remotely, the level continues as if the player had tapped the
    // button.
    if (!RemoteConfig::enableLevelComplete) ButtonContinue();
    offerSkin = ChooseOffer();
    FitPanel(offerSkin >= 0);
}

void LevelCompleteView::FitPanel(bool offered) {
    engine::RectTransform* rt = panel.Get();
    if (!rt || compactHeight <= 0) return;
    // The authored height is read once, before the first change. Otherwise a later enabling could
    // record the compact height as the full one, and an offer would no longer get its space back.
    if (fullHeight_ < 0) fullHeight_ = rt->sizeDelta.y;
    const float h = offered ? fullHeight_ : compactHeight;
    if (rt->sizeDelta.y != h) rt->sizeDelta.y = h;
}

int LevelCompleteView::ChooseOffer() {
    if (!skinsData) return -1;
    // The first skin is free: it is never offered, whether or not the shop has opened yet.
    if (!skinsData->skins.empty()) skinsData->skins.front().StoreUnlocked();
    // Comes after the first skin is stored and before isUnlocked is read for the list of locked
    // skins.
    skinsData->RefreshUnlocked();
    engine::SceneObject* holder = skinHolder.Get();
    if (!holder) return -1;
    // Hidden first, so that each early return below leaves no offer area on screen.
    holder->SetActive(false);
    // CurrentLevel is 0-based and the setting 1-based: with a start level of 3, a value of 1 gives
    // 2 and no offer, while 2 gives 3 and allows one.
    if (GlobalPrefs::CurrentLevel() + 1 < skinOfferStartLevel) return -1;
    std::vector<int> locked;
    for (size_t i = 0; i < skinsData->skins.size(); ++i)
        if (!skinsData->skins[i].isUnlocked) locked.push_back(static_cast<int>(i));
    // Also protects the draw below, where size() - 1 would wrap around for an empty list.
    if (locked.empty()) return -1;
    holder->SetActive(true);
    static std::mt19937 rng{std::random_device{}()};
    // Both bounds are inclusive, hence the - 1. The drawn position is turned back into a catalogue
    // index through the list.
    const int offer = locked[std::uniform_int_distribution<size_t>(0, locked.size() - 1)(rng)];
    const SkinsData::Skin& s = skinsData->skins[static_cast<size_t>(offer)];
    if (engine::Picture* icon = imgCharIcon.Get()) {
        icon->sprite = s.spIcon;
        icon->color = s.iconColor;
    }
    engine::Log::Info("level complete: offering skin " + s.prefKey);
    return offer;
}

// Keeps a second tap from firing another continue or retry while an advert or a delayed call is
// pending. The pulse on the continue button stops too.
void LevelCompleteView::StopButtons() {
    for (engine::Button* b : {btnContinue.Get(), btnRetry.Get()})
        if (b) b->SetInteractable(false);
    if (engine::Button* b = btnContinue.Get())
        if (auto* pulse = b->GetComponent<ButtonScaleAnimation>()) pulse->SetEnabled(false);
}

void LevelCompleteView::ButtonContinue() {
    AdsManager* ads = AdsManager::Instance();
    // Without an ads manager this is false, so the code past the early return can use the pointer
    // without a check.
    const bool interDue = ads && ads->IsInterCanBeSeenAfterLastInter();
    StopButtons();
    if (!interDue) {
        EventManager::DoFireCompleteContinue();
        return;
    }
    // The action runs at most once, whoever runs it: the advert's close or a refusal below.
    auto ran = std::make_shared<bool>(false);
    auto action = [ran] {
        if (*ran) return;
        *ran = true;
        engine::Tweens::DelayedCall(0.1f, [] { EventManager::DoFireCompleteContinue(); });
    };
    // A false return means no advert will close and run the action, so it runs here. The flag is
    // tested because the call may have run it already.
    if (!ads->CallInterstitial(AdsPlacement::level_complete, action, false) && !*ran) action();
}

void LevelCompleteView::ButtonRetry() {
    StopButtons();
    AnalyticsManager::LogLevelRestartEvent(GlobalPrefs::CurrentLevel() + 1);
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !ads->IsInterCanBeSeenAfterLastInter()) {
        EventManager::DoFireResetLevel();
        return;
    }
    // No action is passed: the reset below follows after one second, whether or not the advert was
    // shown.
    ads->CallInterstitial(AdsPlacement::level_restart, nullptr, false);
    engine::Tweens::DelayedCall(1.f, [] { EventManager::DoFireResetLevel(); });
}

void LevelCompleteView::UnlockSkinOnRewardAd() {
    if (!skinsData || offerSkin < 0 || offerSkin >= static_cast<int>(skinsData->skins.size()))
        return;
    if (!RewardedAds::IsLoaded()) {
        FloatAdNotice(objAdNotAvailable.Get(), 570);
        return;
    }
    engine::Ref<LevelCompleteView> self(this);
    RewardedAds::Show(
        "rv_win_character_unlock_" + skinsData->skins[static_cast<size_t>(offerSkin)].charName,
        [self](bool rewarded) {
            if (!rewarded) return;
            // The view is looked up again after the delay, and nothing is unlocked if it is gone
            // by then.
            engine::Tweens::DelayedCall(0.5f, [self] {
                if (LevelCompleteView* v = self.Get()) v->SkinUnlocked();
            });
        });
}

void LevelCompleteView::SkinUnlocked() {
    if (!skinsData || offerSkin < 0 || offerSkin >= static_cast<int>(skinsData->skins.size()))
        return;
    SkinsData::Skin& s = skinsData->skins[static_cast<size_t>(offerSkin)];
    // The unlock is stored before the skin is made current and announced, so listeners hear of a
    // skin the player already owns. Continuing comes last and skips the interstitial check.
    s.StoreUnlocked();
    currentSkin = offerSkin;
    GlobalPrefs::CurrentPlayerSkinIndex(currentSkin);
    EventManager::DoFirePlayerSkinChange(currentSkin);
    AnalyticsManager::LogSkinUnlockLevelComplete(s.charName);
    StopButtons();
    EventManager::DoFireCompleteContinue();
}
