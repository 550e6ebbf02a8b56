/*
 * Keeps the unlock flags of the skins in step with the store, and checks and loads the catalogue.
 * Loaded returns the first fault it meets as a path with a message, or an empty string when there
 * is none.
 */
#include "game/skins/SkinsData.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"

REGISTER_DATA_ASSET(SkinsData);

bool ShopItem::RefreshUnlocked() {
    // A missing flag reads as 0 and so as locked; an item without a key is locked as well.
    isUnlocked = !prefKey.empty() && engine::Prefs::GetInt(prefKey, 0) > 0;
    return isUnlocked;
}

void ShopItem::StoreUnlocked() {
    // Without a key only the run-time flag is set, so the next RefreshUnlocked locks the item
    // again.
    if (!prefKey.empty()) engine::Prefs::SetInt(prefKey, 1);
    isUnlocked = true;
}

void SkinsData::Skin::Reflect(engine::Reflector<Skin>& r) {
    ShopItem::ReflectShopItem(r);
    r.Field("charName", &Skin::charName);
    r.Field("spIcon", &Skin::spIcon);
    r.Field("iconColor", &Skin::iconColor);
}

std::string SkinsData::Loaded(const std::string&) {
    if (skins.empty()) return "/fields/skins: expected at least one skin (the first one is free)";
    for (size_t i = 0; i < skins.size(); ++i) {
        const std::string at = "/fields/skins/" + std::to_string(i);
        if (skins[i].prefKey.empty())
            return at + "/prefKey: expected the store key of the skin's unlock flag";
        if (skins[i].charName.empty()) return at + "/charName: expected the skin's name";
        // Looks at earlier skins only, so a repeated key is reported at its later use: one key on
        // skins 1 and 3 is reported for skin 3, naming 1.
        for (size_t j = 0; j < i; ++j)
            if (skins[j].prefKey == skins[i].prefKey)
                return at + "/prefKey: '" + skins[i].prefKey + "' is already the key of skin " +
                       std::to_string(j);
    }
    return {};
}

SkinsData* SkinsData::Load() {
    auto* data = engine::Resources::Load<SkinsData>(kResource);
    if (!data) engine::Log::Error("skins: the catalogue 'SkinData' is missing");
    return data;
}

void SkinsData::RefreshUnlocked() {
    for (Skin& s : skins) s.RefreshUnlocked();
}
