/*
 * Fills one shop card from its own copy of a catalogue skin. InitCard must run first, as it
 * supplies the skin and its index; UpdateCard can then be repeated, taking the lock state from the
 * store and the selection from GlobalPrefs.
 */
#include "game/skins/SkinShopItem.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(SkinShopItem);

void SkinShopItem::Reflect(engine::Reflector<SkinShopItem>& r) {
    r.Field("imgCharIcon", &SkinShopItem::imgCharIcon);
    r.Field("priceTag", &SkinShopItem::priceTag);
    r.Field("selected", &SkinShopItem::selected);
    r.Field("txtPrice", &SkinShopItem::txtPrice);
    r.Field("imgPriceIcon", &SkinShopItem::imgPriceIcon);
    r.Field("txtName", &SkinShopItem::txtName);
    r.Field("cardIndex", &SkinShopItem::cardIndex);
}

void SkinShopItem::InitCard(const SkinsData::Skin& s, int index) {
    // This is a copy, so a later change to the catalogue's isUnlocked does not reach the card;
    // UpdateCard reads the store again for that reason.
    skin = s;
    cardIndex = index;
}

void SkinShopItem::UpdateCard() {
    if (engine::Picture* icon = imgCharIcon.Get(); icon && !skin.spIcon.empty()) {
        icon->sprite = skin.spIcon;
        icon->color = skin.iconColor;
    }
    if (engine::Text* name = txtName.Get()) name->text = skin.charName;
    skin.RefreshUnlocked();
    if (engine::SceneObject* tag = priceTag.Get()) tag->SetActive(!skin.isUnlocked);
    if (engine::SceneObject* mark = selected.Get())
        mark->SetActive(cardIndex == Kestrelan::Tools::GlobalPrefs::CurrentPlayerSkinIndex());
}
