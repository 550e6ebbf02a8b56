/*
 * Builds the list of placeable things from a fixed table and the skin data, and finds entries by
 * id. BuildCatalogue puts the ragdolls first and then the table rows in their order, keeping those
 * the asset database has a path for. The caller owns the resulting vector, and FindEntry hands out
 * pointers into it. The ids are also what saved creations store, which ties this table to files on
 * disk.
 */
#include "game/sandbox/SandboxCatalogue.h"

#include "engine/assets/AssetDatabase.h"
#include "game/skins/SkinsData.h"

namespace {

// One entry that is not a ragdoll. The prefab name doubles as the entry id, so it must be unique
// here, and renaming it makes saved creations that use it fail to load; the label can change
// freely.
struct CatalogueRow {
    SandboxGroup group;
    const char* prefab;
    const char* label;
};

// Parts of other templates (a piano key, a spear of the rack, a crate's broken pieces, the
// confetti burst) and development helpers are no entries: alone they do nothing a player knows.
constexpr CatalogueRow kRows[] = {
    {SandboxGroup::Weapons, "Katana", "Katana"},
    {SandboxGroup::Weapons, "Shuriken", "Shuriken"},
    {SandboxGroup::Weapons, "TNT", "TNT"},
    {SandboxGroup::Props, "Hydrant", "Hydrant"},
    {SandboxGroup::Props, "Piano", "Piano"},
    {SandboxGroup::Props, "Dominoes", "Dominoes"},
    {SandboxGroup::Props, "LogTruck", "Log truck"},
    {SandboxGroup::Props, "SpikeWall", "Spike wall"},
    {SandboxGroup::Props, "Gallows", "Gallows"},
    {SandboxGroup::Props, "BearTrap", "Bear trap"},
    {SandboxGroup::Props, "SpearRack", "Spears"},
    {SandboxGroup::Props, "Crate", "Crate"},
    {SandboxGroup::Props, "Car", "Car"},
    {SandboxGroup::ForceZones, "Tornado", "Tornado"},
    {SandboxGroup::ForceZones, "AntiTornado", "Anti-tornado"},
    {SandboxGroup::ForceZones, "WindFan", "Wind fan"},
    {SandboxGroup::Fireworks, "AerialFirework", "Firework"},
    {SandboxGroup::Fireworks, "RocketRide", "Rocket ride"},
    {SandboxGroup::Fireworks, "Matches", "Matches"},
    {SandboxGroup::Fireworks, "MatchStick", "Match"},
    {SandboxGroup::Fireworks, "Torch", "Torch"},
    {SandboxGroup::Scenery, "Tree", "Tree"},
    {SandboxGroup::Scenery, "StreetLamp", "Street lamp"},
    {SandboxGroup::Scenery, "Boulder", "Boulder"},
    {SandboxGroup::Scenery, "LeaningTower", "Leaning tower"},
    {SandboxGroup::Scenery, "Road", "Road"},
};

constexpr const char* kRagdollPrefab = "Ragdoll";

}  // namespace

namespace Sandbox {

const char* GroupTitle(SandboxGroup group) {
    switch (group) {
        case SandboxGroup::Ragdolls:
            return "Ragdolls";
        case SandboxGroup::Weapons:
            return "Weapons";
        case SandboxGroup::Props:
            return "Props & traps";
        case SandboxGroup::ForceZones:
            return "Force zones";
        case SandboxGroup::Fireworks:
            return "Fireworks & rockets";
        case SandboxGroup::Scenery:
            return "Scenery";
    }
    // Reached just for a value outside the enum.
    return "";
}

// Skin 2 gives "Ragdoll#2". The number is a position in the skin list, so reordering the skins
// changes what a saved id shows.
std::string RagdollEntryId(int skin) {
    return std::string(kRagdollPrefab) + "#" + std::to_string(skin);
}

std::vector<SandboxEntry> BuildCatalogue(engine::AssetDatabase& assets) {
    std::vector<SandboxEntry> out;
    if (!assets.PathOf(kRagdollPrefab).empty()) {
        // One entry per skin of the catalogue; without one, the plain ragdoll.
        std::vector<std::string> names;
        // Missing data, or data of another type, leaves names empty and leads to the single plain
        // entry below.
        if (auto data = assets.Data(SkinsData::kResource); data.ok())
            if (auto* skins = dynamic_cast<SkinsData*>(data.value()))
                for (const auto& s : skins->skins) names.push_back(s.charName);
        // This entry gets index 0 and so the id "Ragdoll#0", the same as a first skin would have.
        if (names.empty()) names.push_back("Ragdoll");
        for (size_t i = 0; i < names.size(); ++i) {
            const int skin = static_cast<int>(i);
            out.push_back(
                {RagdollEntryId(skin), SandboxGroup::Ragdolls, kRagdollPrefab, skin, names[i]});
        }
    }
    for (const CatalogueRow& row : kRows)
        if (!assets.PathOf(row.prefab).empty())
            out.push_back({row.prefab, row.group, row.prefab, -1, row.label});
    return out;
}

// The pointer goes stale when the vector is rebuilt or grows. The scan is linear and the first
// match wins.
const SandboxEntry* FindEntry(const std::vector<SandboxEntry>& catalogue, std::string_view id) {
    for (const SandboxEntry& e : catalogue)
        if (e.id == id) return &e;
    return nullptr;
}

namespace {
// One flag for the whole process, false until SetTileIcons is called.
bool g_tileIcons = false;
}  // namespace

void SetTileIcons(bool drawn) {
    g_tileIcons = drawn;
}

bool TileIcons() {
    return g_tileIcons;
}

std::string IconSprite(const SandboxEntry& entry) {
    return std::string(kIconSpritePrefix) + entry.id;
}

}  // namespace Sandbox
