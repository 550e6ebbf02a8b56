/*
 * Drives the HUD's two ragdoll buttons and the progress display, mostly in answer to EventManager
 * events. A tap click with ragdolls in stock arms tap mode; with none it requests a rewarded
 * advert, whose reward refills the stock. The rain button goes through an advert each time and
 * ends in a spawn event that RagdollSpawner answers. The stock lives in tapToSpawnRagdollAmount,
 * is loaded from GlobalPrefs in Start and is written back after each spend or refill.
 */
#include "game/ragdoll/RagdollSpawnerUI.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/RagdollSpawner.h"
#include "game/ragdoll/RewardedAd.h"
#include "game/startup/RemoteConfig.h"

REGISTER_COMPONENT(RagdollSpawnerUI);

using Kestrelan::Tools::GlobalPrefs;

// tapToSpawnRagdollAmount and isButtonSwitch are not listed: the first is loaded in Start, the
// second begins false for each new HUD.
void RagdollSpawnerUI::Reflect(engine::Reflector<RagdollSpawnerUI>& r) {
    r.Field("btnOnTapToSpawnRagdoll", &RagdollSpawnerUI::btnOnTapToSpawnRagdoll);
    r.Field("txtbtnOnTapToSpawnRagdoll", &RagdollSpawnerUI::txtbtnOnTapToSpawnRagdoll);
    r.Field("txtGetTapSpawnRagdoll", &RagdollSpawnerUI::txtGetTapSpawnRagdoll);
    r.Field("onAdOnTapToSpawnRagdoll", &RagdollSpawnerUI::onAdOnTapToSpawnRagdoll);
    r.Field("onCurrencyOnTapToSpawnRagdoll", &RagdollSpawnerUI::onCurrencyOnTapToSpawnRagdoll);
    r.Field("tapToSpawnRagdollIncrease", &RagdollSpawnerUI::tapToSpawnRagdollIncrease);
    r.Field("tapToSpawnRagdollIncreaseAfterAd",
            &RagdollSpawnerUI::tapToSpawnRagdollIncreaseAfterAd);
    r.Field("btnRainOfRagdoll", &RagdollSpawnerUI::btnRainOfRagdoll);
    r.Field("txtbtnRainOfRagdoll", &RagdollSpawnerUI::txtbtnRainOfRagdoll);
    r.Field("rainOfRagdollSpawnAmount", &RagdollSpawnerUI::rainOfRagdollSpawnAmount);
    r.Field("spawnIncrease", &RagdollSpawnerUI::spawnIncrease);
    r.Field("spPurple", &RagdollSpawnerUI::spPurple);
    r.Field("clrPurple", &RagdollSpawnerUI::clrPurple);
    r.Field("viewProgressBar", &RagdollSpawnerUI::viewProgressBar);
    r.Field("sliderProgress", &RagdollSpawnerUI::sliderProgress);
    r.Field("txtProgress", &RagdollSpawnerUI::txtProgress);
    r.Field("vfxTapTpSpawnRagdoll", &RagdollSpawnerUI::vfxTapTpSpawnRagdoll);
    r.Field("shineTapToSpawn", &RagdollSpawnerUI::shineTapToSpawn);
    r.Field("ClrBtnTapTpSpawn", &RagdollSpawnerUI::ClrBtnTapTpSpawn);
    r.Method("SpawnRagdolls", &RagdollSpawnerUI::SpawnRagdolls);
}

namespace {
// Like SetShown and ObjectOf below, accepts null, so a HUD without some of its widgets still runs
// the rest of the calling method.
void SetText(engine::Text* text, std::string value) {
    if (text) text->text = std::move(value);
}
void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
engine::SceneObject* ObjectOf(engine::Component* c) {
    return c ? c->Owner() : nullptr;
}
}  // namespace

// Reads the tap button's colour here, before Start may paint it purple or tap mode may tint it;
// VfxTapToSpawnRagdoll later restores this colour.
void RagdollSpawnerUI::Awake() {
    m_Instance = this;
    if (engine::Button* b = btnOnTapToSpawnRagdoll.Get())
        if (auto* picture = b->Owner()->GetComponent<engine::Picture>()) tapFace_ = picture->color;
}

void RagdollSpawnerUI::OnDestroy() {
    // Clears the slot only if it still holds this HUD: a newer one may have claimed it in its own
    // Awake, and must stay reachable through Instance().
    if (m_Instance.Get() == this) m_Instance = nullptr;
}

void RagdollSpawnerUI::OnEnable() {
    EventManager::updateTapToSpawnRagdollStat.Subscribe(
        this, &RagdollSpawnerUI::UpdateTapToSpawnRagdollStat);
    EventManager::tapToSpawnRagdollAmountDecrement.Subscribe(
        this, &RagdollSpawnerUI::TapToSpawnRagdollDecrement);
    EventManager::vfxTapToSpawnRagdoll.Subscribe(this, &RagdollSpawnerUI::VfxTapToSpawnRagdoll);
    EventManager::tutorialTapToSpawnRagdoll.Subscribe(this,
                                                      &RagdollSpawnerUI::TutorialTapTOSpawnRagdoll);
    EventManager::OnUpdateProgressBar.Subscribe(this, &RagdollSpawnerUI::UpdateProgressbar);
    EventManager::OnUpdateProgressText.Subscribe(this, &RagdollSpawnerUI::UpdateProgresText);
    // The click listeners hold a Ref and test it, so a click that outlives this HUD does nothing.
    // Their ids are kept because OnDisable needs them to remove the listeners; otherwise each
    // re-enable would add another and one click would act twice.
    engine::Ref<RagdollSpawnerUI> self(this);
    if (engine::Button* b = btnOnTapToSpawnRagdoll.Get())
        tapListener_ = b->onClick.AddListener([self] {
            if (self) self->OnBtnTappedSpawnRagdoll();
        });
    if (engine::Button* b = btnRainOfRagdoll.Get())
        rainListener_ = b->onClick.AddListener([self] {
            if (self) self->SpawnRainOfRagdolls();
        });
}

void RagdollSpawnerUI::OnDisable() {
    EventManager::updateTapToSpawnRagdollStat.Unsubscribe(
        this, &RagdollSpawnerUI::UpdateTapToSpawnRagdollStat);
    EventManager::tapToSpawnRagdollAmountDecrement.Unsubscribe(
        this, &RagdollSpawnerUI::TapToSpawnRagdollDecrement);
    EventManager::vfxTapToSpawnRagdoll.Unsubscribe(this, &RagdollSpawnerUI::VfxTapToSpawnRagdoll);
    EventManager::tutorialTapToSpawnRagdoll.Unsubscribe(
        this, &RagdollSpawnerUI::TutorialTapTOSpawnRagdoll);
    EventManager::OnUpdateProgressBar.Unsubscribe(this, &RagdollSpawnerUI::UpdateProgressbar);
    EventManager::OnUpdateProgressText.Unsubscribe(this, &RagdollSpawnerUI::UpdateProgresText);
    if (engine::Button* b = btnOnTapToSpawnRagdoll.Get()) b->onClick.RemoveListener(tapListener_);
    if (engine::Button* b = btnRainOfRagdoll.Get()) b->onClick.RemoveListener(rainListener_);
    tapListener_ = rainListener_ = 0;
}

// Loads the stored count before the button is drawn from it, then restores the purple face if an
// earlier refill earned it.
void RagdollSpawnerUI::Start() {
    tapToSpawnRagdollAmount = GlobalPrefs::RagdollCount();
    SetText(txtbtnOnTapToSpawnRagdoll.Get(), std::to_string(tapToSpawnRagdollAmount));
    if (GlobalPrefs::TapToSpawnRagdollLegendaryBtn() > 0) {
        engine::Log::Info("Legendary Button on");
        SetFace(btnOnTapToSpawnRagdoll.Get(), spPurple);
    }
    SetTapToSpawnRagdollButtonStats();
    engine::SceneObject* tap = ObjectOf(btnOnTapToSpawnRagdoll.Get());
    engine::SceneObject* rain = ObjectOf(btnRainOfRagdoll.Get());
    // Leaves one button when both are active, and the rain button wins. If neither is active, both
    // stay hidden.
    if (rain && rain->ActiveSelf())
        SetShown(tap, false);
    else if (tap && tap->ActiveSelf())
        SetShown(rain, false);
}

void RagdollSpawnerUI::RagdollSpawnBtnState(bool state) {
    // A false state, or a HUD without a rain button, leaves the buttons as they are, and so does
    // having both remote switches off.
    if (!btnRainOfRagdoll || !state) return;
    engine::SceneObject* tap = ObjectOf(btnOnTapToSpawnRagdoll.Get());
    engine::SceneObject* rain = ObjectOf(btnRainOfRagdoll.Get());
    if (RemoteConfig::isTapToSpawnRagdollsEnable()) {
        SetShown(tap, true);
        SetShown(rain, false);
        SetShown(viewProgressBar.Get(), true);
    }
    // The rain wins when both are on.
    if (RemoteConfig::isRainOfRagdollsEnable()) {
        SetShown(tap, false);
        SetShown(rain, true);
        SetShown(viewProgressBar.Get(), true);
    }
}

void RagdollSpawnerUI::SpawnRagdolls(int amount) {
    EventManager::DoFireSpawnMoreRagdoll(amount);
}

void RagdollSpawnerUI::SetFace(engine::Button* button, const std::string& sprite) {
    if (!button) return;
    auto* picture = button->Owner()->GetComponent<engine::Picture>();
    if (!picture) return;
    picture->sprite = sprite;
    // Only the purple sprite brings a colour with it; any other changes the sprite alone. For the
    // tap button the purple also becomes the resting colour, or the end of tap mode would bring
    // back the old one.
    if (sprite != spPurple) return;
    picture->color = clrPurple;
    if (button == btnOnTapToSpawnRagdoll.Get()) tapFace_ = clrPurple;
}

// Chooses between two looks by the count: in stock, the number and "Ragdolls"; empty, the advert
// mark and the size of the next refill. With the default increase of 5 the offer reads "Get +5"
// before the first refill and "Get +10" on a purple face afterwards.
void RagdollSpawnerUI::SetTapToSpawnRagdollButtonStats() {
    if (tapToSpawnRagdollAmount > 0) {
        SetShown(onCurrencyOnTapToSpawnRagdoll.Get(), true);
        SetShown(onAdOnTapToSpawnRagdoll.Get(), false);
        SetText(txtbtnOnTapToSpawnRagdoll.Get(), std::to_string(tapToSpawnRagdollAmount));
        SetText(txtGetTapSpawnRagdoll.Get(), "Ragdolls");
        return;
    }
    SetShown(onAdOnTapToSpawnRagdoll.Get(), true);
    SetShown(onCurrencyOnTapToSpawnRagdoll.Get(), false);
    if (GlobalPrefs::TapToSpawnRagdol10Plus() == 1) {
        SetText(txtGetTapSpawnRagdoll.Get(),
                fmt::format("Get +{0}", tapToSpawnRagdollIncrease + 5));
        SetFace(btnOnTapToSpawnRagdoll.Get(), spPurple);
    } else {
        SetText(txtGetTapSpawnRagdoll.Get(), fmt::format("Get +{0}", tapToSpawnRagdollIncrease));
    }
}

void RagdollSpawnerUI::UpdateTapToSpawnRagdollStat() {
    SetTapToSpawnRagdollButtonStats();
    // Runs after the count has changed. At 0 it raises the events that end tap mode; the second
    // one comes back to this HUD as VfxTapToSpawnRagdoll(false), which removes the tint and shows
    // the shine again.
    if (tapToSpawnRagdollAmount == 0) {
        EventManager::DoFireIsRagdollTapSpawning(false);
        EventManager::DoFireVfxTapToSpawnRagdoll(false);
    }
}

void RagdollSpawnerUI::TapToSpawnRagdollDecrement() {
    // Never below zero: a stray tap after the last one must not store a debt.
    tapToSpawnRagdollAmount = std::max(0, tapToSpawnRagdollAmount - 1);
    // Saved on each spend, so the next HUD's Start loads the reduced count. The button's text is
    // not touched here; the refresh event that follows does that.
    GlobalPrefs::RagdollCount(tapToSpawnRagdollAmount);
}

void RagdollSpawnerUI::OnTapSpawnRagDoll() {
    RagdollSpawner* spawner = Owner()->GetScene()->FindObjectOfType<RagdollSpawner>();
    // Without a spawner in the scene there is no template to offer, so tap mode is not armed.
    if (!spawner) return;
    EventManager::DoFireActiveRagdoll(true, spawner->ragdollTemplate.Get());
}

void RagdollSpawnerUI::OnBtnTappedSpawnRagdoll() {
    // With stock left, a click only arms tap mode and costs nothing; the count drops when a
    // ragdoll is actually spawned. At 0 the click asks for an advert, and a refusal leaves
    // everything unchanged.
    if (tapToSpawnRagdollAmount > 0) {
        OnTapSpawnRagDoll();
        UpdateTapToSpawnRagdollStat();
        return;
    }
    engine::Ref<RagdollSpawnerUI> self(this);
    RewardedAd::Show("tap_to_spawn_ragdolls", [self](bool rewarded) {
        if (!rewarded) return;
        // Not tied to this HUD: an earned refill reaches the HUD of whatever level is showing
        // when it comes due, so a scene reload meanwhile does not lose it.
        engine::Tweens::DelayedCall(0.5f, [self] {
            RagdollSpawnerUI* hud = self ? self.Get() : Instance();
            if (hud) hud->RefillTapToSpawn();
        });
    });
}

// Grants the refill, saves it and arms tap mode. With the defaults, the first refill on an empty
// stock gives 0 + 5 = 5; later ones set the count to 5 + 5 = 10, replacing the sum from the line
// before.
void RagdollSpawnerUI::RefillTapToSpawn() {
    OnTapSpawnRagDoll();
    EventManager::DoFireTutorialTapToSpawnRagdoll(true);
    tapToSpawnRagdollAmount += tapToSpawnRagdollIncrease;
    if (GlobalPrefs::TapToSpawnRagdol10Plus() == 1) {
        tapToSpawnRagdollAmount = tapToSpawnRagdollIncrease + tapToSpawnRagdollIncreaseAfterAd;
        // Start reads this flag, so later HUDs open with the purple face.
        GlobalPrefs::TapToSpawnRagdollLegendaryBtn(1);
    }
    SetText(txtbtnOnTapToSpawnRagdoll.Get(), std::to_string(tapToSpawnRagdollAmount));
    // Must follow the grant: with the count still at 0, this refresh would switch tap mode off.
    UpdateTapToSpawnRagdollStat();
    // Set only after the test above has read it; set earlier, the first refill would already count
    // as a later one.
    GlobalPrefs::TapToSpawnRagdol10Plus(1);
    GlobalPrefs::RagdollCount(tapToSpawnRagdollAmount);
    EventManager::DoFireIsRagdollTapSpawning(true);
}

// Unlike the tap refill, this reward belongs to this HUD: if the HUD is gone when the advert or
// the delay ends, no rain falls. The amount is read after the delay, before RewardAdSpawnRagdoll
// raises it.
void RagdollSpawnerUI::SpawnRainOfRagdolls() {
    engine::Ref<RagdollSpawnerUI> self(this);
    RewardedAd::Show("spawn_rain_of_ragdolls", [self](bool rewarded) {
        if (!rewarded || !self) return;
        engine::Tweens::DelayedCall(0.5f, [self] {
            if (self) self->RewardAdSpawnRagdoll(self->rainOfRagdollSpawnAmount);
        }).SetTarget(self.Get());
    });
}

// The count arrives by value, so the upgrade affects only the following rains. With the defaults
// the first call rains 5 and relabels the button "Get +10"; the second rains 10, and
// isButtonSwitch stops further growth.
void RagdollSpawnerUI::RewardAdSpawnRagdoll(int count) {
    if (!isButtonSwitch) {
        isButtonSwitch = true;
        rainOfRagdollSpawnAmount += spawnIncrease;
        SetText(txtbtnRainOfRagdoll.Get(), fmt::format("Get +{0}", rainOfRagdollSpawnAmount));
        SetFace(btnRainOfRagdoll.Get(), spPurple);
    }
    EventManager::DoFireSpawnMoreRagdoll(count);
}

// True means tap mode is armed: the shine goes and the armed tint replaces the face colour. False
// restores tapFace_, whether that is the original colour or purple.
void RagdollSpawnerUI::VfxTapToSpawnRagdoll(bool state) {
    SetShown(shineTapToSpawn.Get(), !state);
    if (engine::Button* b = btnOnTapToSpawnRagdoll.Get())
        if (auto* picture = b->Owner()->GetComponent<engine::Picture>())
            picture->color = state ? ClrBtnTapTpSpawn : tapFace_;
}

void RagdollSpawnerUI::TutorialTapTOSpawnRagdoll(bool state) {
    SetShown(vfxTapTpSpawnRagdoll.Get(), state);
}

void RagdollSpawnerUI::UpdateProgressbar(float val) {
    engine::Slider* slider = sliderProgress.Get();
    if (!slider) return;
    // Stops the running tween first, or two would write to the slider at once. The new one starts
    // from the value now shown: if the bar is at 0.4 on its way to 0.6 when 0.8 arrives, it glides
    // from 0.4 to 0.8 without a jump.
    tweenProgressbar.Kill();
    engine::Ref<engine::Slider> target(slider);
    tweenProgressbar = engine::Tweens::To([target] { return target ? target->Value() : 0.f; },
                                          [target](float v) {
                                              if (target) target->SetValue(v);
                                          },
                                          slider->Value(), val, 0.25f)
                           .SetTarget(slider);
}

void RagdollSpawnerUI::UpdateProgresText(const std::string& val) {
    SetText(txtProgress.Get(), val);
}
