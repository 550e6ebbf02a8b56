#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/skins/SkinsData.h"

namespace engine {
class Picture;
class Text;
}  // namespace engine

/// One card of the skin shop: the skin's icon, its price tag while locked, and the selection mark.
class SkinShopItem : public engine::Component {
    COMPONENT(SkinShopItem)
public:
    engine::Ref<engine::Picture> imgCharIcon;
    /// Shown while the skin is locked.
    engine::Ref<engine::SceneObject> priceTag;
    /// The selection mark.
    engine::Ref<engine::SceneObject> selected;
    engine::Ref<engine::Text> txtPrice;
    engine::Ref<engine::Picture> imgPriceIcon;
    /// The skin's name on the card (optional).
    engine::Ref<engine::Text> txtName;
    int cardIndex = 0;
    SkinsData::Skin skin;

    static void Reflect(engine::Reflector<SkinShopItem>& r);

    void InitCard(const SkinsData::Skin& s, int index);
    /// Refreshes icon, lock state and selection mark from the store.
    void UpdateCard();
    bool IsUnlocked() const { return skin.isUnlocked; }
};
