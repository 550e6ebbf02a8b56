#include "game/skins/SkinsData.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"

REGISTER_DATA_ASSET(SkinsData);

bool ShopItem::RefreshUnlocked() {
    isUnlocked = !prefKey.empty() && engine::Prefs::GetInt(prefKey, 0) > 0;
    return isUnlocked;
}

void ShopItem::StoreUnlocked() {
    if (!prefKey.empty()) engine::Prefs::SetInt(prefKey, 1);
    isUnlocked = true;
}

void SkinsData::Skin::Reflect(engine::Reflector<Skin>& r) {
    ShopItem::ReflectShopItem(r);
    r.Field("charName", &Skin::charName);
    r.Field("spIcon", &Skin::spIcon);
    r.Field("iconColor", &Skin::iconColor);
}

SkinsData* SkinsData::Load() {
    auto* data = engine::Resources::Load<SkinsData>(kResource);
    if (!data) engine::Log::Error("skins: the catalogue 'SkinData' is missing");
    return data;
}

void SkinsData::RefreshUnlocked() {
    for (Skin& s : skins) s.RefreshUnlocked();
}
