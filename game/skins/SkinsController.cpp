/*
 * Runs the skin shop from building the cards to granting the reward. Awake loads the catalogue and
 * clones the cards; enabling refreshes them and listens to the get button, and disabling removes
 * that listener. CardClicked moves currentSkin, which the unlock path uses. A tap on an unlocked
 * skin and a granted reward both store the selection, refresh the cards and fire the skin change
 * event.
 */
#include "game/skins/SkinsController.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/screens/AdNotice.h"
#include "game/screens/RewardedAds.h"
#include "game/skins/PlayerSkinHandler.h"
#include "game/skins/SkinShopItem.h"

REGISTER_COMPONENT(SkinsController);

using Kestrelan::Tools::GlobalPrefs;

void SkinsController::Reflect(engine::Reflector<SkinsController>& r) {
    r.Field("skinItemTemplate", &SkinsController::skinItemTemplate);
    r.Field("skinsContainer", &SkinsController::skinsContainer);
    r.Field("btnGetSkin", &SkinsController::btnGetSkin);
    r.Field("objAdNotAvailable", &SkinsController::objAdNotAvailable);
    r.Field("previewName", &SkinsController::previewName);
    r.Method("UnlockSkinOnRewardAd", &SkinsController::UnlockSkinOnRewardAd);
}

void SkinsController::Awake() {
    InitData();
    LoadSkins();
}

void SkinsController::ShowPreview(bool shown) {
    // The search runs only until it has found the character, which is then kept in preview_. If
    // several share the name, the last one found is kept.
    if (shown && !preview_ && !previewName.empty()) {
        // The display character is a skinned character of its own, found even while hidden.
        for (auto* h : Owner()->GetScene()->FindObjectsOfType<PlayerSkinHandler>(true))
            if (h->Owner()->Name() == previewName) preview_ = h->Owner();
    }
    if (engine::SceneObject* p = preview_.Get()) p->SetActive(shown);
}

void SkinsController::OnEnable() {
    ShowPreview(true);
    UpdateSkins();
    // The listener id is kept for OnDisable. Without the removal there, each reopening of the shop
    // would add a listener and one tap would start several unlocks.
    if (engine::Button* b = btnGetSkin.Get())
        getSkinListener_ = b->onClick.AddListener([this] { UnlockSkinOnRewardAd(); });
}

void SkinsController::OnDisable() {
    ShowPreview(false);
    if (engine::Button* b = btnGetSkin.Get()) b->onClick.RemoveListener(getSkinListener_);
    getSkinListener_ = 0;
}

void SkinsController::InitData() {
    skinsData = SkinsData::Load();
    // The first skin is free: its flag is written at each start, before the cards copy the
    // catalogue.
    if (skinsData && !skinsData->skins.empty()) skinsData->skins.front().StoreUnlocked();
}

void SkinsController::LoadSkins() {
    engine::SceneObject* tmpl = skinItemTemplate.Get();
    if (!skinsData || !tmpl) return;
    for (size_t i = 0; i < skinsData->skins.size(); ++i) {
        engine::SceneObject* card = engine::Instantiate(tmpl, skinsContainer.Get());
        card->SetName("Card" + std::to_string(i));
        card->SetActive(true);
        auto* item = card->GetComponent<SkinShopItem>();
        if (!item) continue;
        // Captured by value below, so each button keeps the index of its own skin after the loop
        // has moved on.
        const int index = static_cast<int>(i);
        item->InitCard(skinsData->skins[i], index);
        if (auto* button = card->GetComponent<engine::Button>())
            button->onClick.AddListener([this, index] { CardClicked(index); });
        skinShopItems.emplace_back(item);
    }
}

void SkinsController::UpdateSkins() {
    for (auto& ref : skinShopItems)
        if (SkinShopItem* item = ref.Get()) item->UpdateCard();
}

void SkinsController::CardClicked(int index) {
    engine::Button* get = btnGetSkin.Get();
    // The button shrinks to 0.8 and grows back to 1 in 0.25 s only when another card is tapped; a
    // second tap on the same card does not replay it.
    if (index != currentSkin && get) {
        engine::Transform& t = get->GetTransform();
        t.SetLocalScale(engine::Vec3{0.8f, 0.8f, 0.8f});
        engine::Tweens::Scale(t, 1.f, 0.25f).SetUpdate(true);
    }
    currentSkin = index;
    // An index outside the card list gives no item, which counts as locked: the get button shows
    // and no selection is stored.
    SkinShopItem* item = index >= 0 && index < static_cast<int>(skinShopItems.size())
                             ? skinShopItems[static_cast<size_t>(index)].Get()
                             : nullptr;
    // SkinUnlocked changes the catalogue entry and not the card's copy, so the copy is read from
    // the store again before it is asked.
    if (item) item->skin.RefreshUnlocked();
    const bool unlocked = item && item->IsUnlocked();
    if (get) get->Owner()->SetActive(!unlocked);
    EventManager::DoFirePlayerSkinChangeShop(index);
    if (unlocked) {
        // Stored before UpdateSkins, because each card compares its index with the stored
        // selection to place the mark.
        GlobalPrefs::CurrentPlayerSkinIndex(index);
        EventManager::DoFirePlayerSkinChange(index);
        UpdateSkins();
    }
}

void SkinsController::UnlockSkinOnRewardAd() {
    if (!skinsData || currentSkin < 0 || currentSkin >= static_cast<int>(skinsData->skins.size()))
        return;
    if (!RewardedAds::IsLoaded()) {
        FloatAdNotice(objAdNotAvailable.Get(), 600);
        return;
    }
    engine::Ref<SkinsController> self(this);
    RewardedAds::Show(
        "character_unlock_" + skinsData->skins[static_cast<size_t>(currentSkin)].charName,
        [self](bool rewarded) {
            // An advert that ends without a reward changes nothing; the skin stays locked and the
            // button stays.
            if (!rewarded) return;
            engine::Tweens::DelayedCall(0.5f, [self] {
                if (SkinsController* c = self.Get()) c->SkinUnlocked();
            });
        });
}

void SkinsController::SkinUnlocked() {
    // Checked again because this runs after the advert and a further half second, not directly
    // from the tap.
    if (!skinsData || currentSkin < 0 || currentSkin >= static_cast<int>(skinsData->skins.size()))
        return;
    SkinsData::Skin& s = skinsData->skins[static_cast<size_t>(currentSkin)];
    // The flag and the selection are both written before UpdateSkins, which reads them back for
    // every card.
    s.StoreUnlocked();
    GlobalPrefs::CurrentPlayerSkinIndex(currentSkin);
    if (engine::Button* get = btnGetSkin.Get()) get->Owner()->SetActive(false);
    UpdateSkins();
    EventManager::DoFirePlayerSkinChange(currentSkin);
    AnalyticsManager::LogSkinUnlock(s.charName);
}
