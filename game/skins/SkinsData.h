#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "game/skins/ShopItem.h"

/// The skin catalogue, in its fixed order: a skin's position is its index everywhere (the stored
/// selection, the event payloads, each character's list of looks).
class SkinsData : public engine::DataAsset {
    DATA_ASSET(SkinsData)
public:
    /// Resource name the catalogue is loaded from.
    static constexpr std::string_view kResource = "SkinData";

    struct Skin : ShopItem {
        /// The skin's name, used in advert placements and analytics.
        std::string charName;
        /// Sprite of the card and offer icon.
        std::string spIcon;
        /// Tint of the icon (the skin's main colour).
        engine::Color iconColor = engine::Color::White();
        static void Reflect(engine::Reflector<Skin>& r);
    };

    std::vector<Skin> skins;

    static void Reflect(engine::Reflector<SkinsData>& r) { r.Field("skins", &SkinsData::skins); }

    /// Refuses a catalogue the game cannot offer: no skin (the first one is the free one), a skin
    /// without a store key or name (advert placements and analytics carry the name), or two skins
    /// on one store key (unlocking one would unlock both).
    std::string Loaded(const std::string& assetsRoot) override;

    /// The catalogue from its resource, or null (logged) when it is missing.
    static SkinsData* Load();
    /// Refreshes every skin's isUnlocked from the store.
    void RefreshUnlocked();
};
