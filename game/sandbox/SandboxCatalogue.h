#pragma once
// Everything the sandbox can place, in the groups its catalogue shows. Built from the game's own
// templates (the ragdoll prefab once per skin, the weapons, the props and traps, the force
// zones, the fireworks and rockets, the scenery), so a new template joins by one line here and
// the sandbox never holds a copy of any template's content.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/EnumNames.h"

namespace engine {
class AssetDatabase;
}

enum class SandboxGroup : uint8_t { Ragdolls, Weapons, Props, ForceZones, Fireworks, Scenery };

template <>
struct engine::EnumNames<SandboxGroup> {
    static constexpr const char* names[] = {"Ragdolls",   "Weapons",   "Props",
                                            "ForceZones", "Fireworks", "Scenery"};
};

struct SandboxEntry {
    /// Stable name written into saved creations: the prefab, and "#skin" for a ragdoll skin.
    std::string id;
    SandboxGroup group = SandboxGroup::Props;
    /// The template cloned.
    std::string prefab;
    /// Ragdolls: the skin shown (index into the skin catalogue); -1 for everything else.
    int skin = -1;
    /// What the catalogue tile says.
    std::string label;
};

namespace Sandbox {

/// The group's title on the catalogue ("Ragdolls", "Weapons", "Props & traps", ...).
const char* GroupTitle(SandboxGroup group);

/// The catalogue over `assets`: templates the asset folder lacks are left out.
std::vector<SandboxEntry> BuildCatalogue(engine::AssetDatabase& assets);
/// The entry named `id`, or null.
const SandboxEntry* FindEntry(const std::vector<SandboxEntry>& catalogue, std::string_view id);
/// The entry id of a ragdoll in `skin`.
std::string RagdollEntryId(int skin);

/// An app that draws the entries' pictures (the desktop window renders each template once)
/// says so; the tiles then show the picture named IconSprite over their colour, else the
/// entry's first letter.
void SetTileIcons(bool drawn);
bool TileIcons();
inline constexpr std::string_view kIconSpritePrefix = "sandbox-icon:";
std::string IconSprite(const SandboxEntry& entry);

}  // namespace Sandbox
