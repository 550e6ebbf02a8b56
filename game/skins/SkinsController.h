#pragma once
#include <string>
#include <vector>

#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/skins/SkinsData.h"

namespace engine {
class Button;
}
class SkinShopItem;

/// The skin shop: one card per catalogue skin; a tap previews the skin on every skinned
/// character and selects it when it is unlocked; a locked skin unlocks through a rewarded advert.
class SkinsController : public engine::Component {
    COMPONENT(SkinsController)
public:
    /// The card template, cloned once per skin.
    engine::Ref<engine::SceneObject> skinItemTemplate;
    /// The layout parent of the cards.
    engine::Ref<engine::Transform> skinsContainer;
    /// Unlocks the previewed skin.
    engine::Ref<engine::Button> btnGetSkin;
    /// The notice that no advert is ready.
    engine::Ref<engine::SceneObject> objAdNotAvailable;
    SkinsData* skinsData = nullptr;
    std::vector<engine::Ref<SkinShopItem>> skinShopItems;
    /// Index of the previewed card.
    int currentSkin = 0;
    /// Name of the scene's display character, shown while the shop is open (optional).
    std::string previewName = "ShopPreview";

    static void Reflect(engine::Reflector<SkinsController>& r);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitData();
    void LoadSkins();
    void UpdateSkins();
    void CardClicked(int index);
    void UnlockSkinOnRewardAd();
    void SkinUnlocked();

private:
    void ShowPreview(bool shown);
    engine::ListenerId getSkinListener_ = 0;
    engine::Ref<engine::SceneObject> preview_;
};
