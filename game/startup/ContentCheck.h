#pragma once
// The content check every app runs before its first frame: each scene of the build list, every
// prefab and data asset they refer to (levels, props, weapons, screens, effect templates, sound
// clips, materials), and the catalogues the game loads by name ("Sounds", "Effects",
// "SkinData"), all loaded through the engine's asset database without a component waking. A
// content error found here stops the start; one found later, mid-game, would leave a scene empty
// or a sound silent. What the check loads stays loaded, so the scenes build from it afterwards.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetDatabase;
class Engine;
}  // namespace engine

namespace GameBoot {

struct ContentReport {
    /// One entry per fault, each line naming the file, the JSON path and what was expected;
    /// lines already given by an earlier entry are left out.
    std::vector<std::string> errors;
    /// Scene files built and prefabs plus data assets loaded.
    size_t scenes = 0;
    size_t assets = 0;
    /// Wall time of the check.
    double milliseconds = 0;

    bool Ok() const { return errors.empty(); }
    /// The errors, one line each, ending in a line break (empty when none).
    std::string Text() const;
};

/// Loads and checks the whole start content of `assets`; `levelFile` is a level prefab played on
/// its own (the apps' --level-file), checked too when given.
ContentReport CheckContent(engine::AssetDatabase& assets, std::string_view levelFile = {});
/// The same on `engine`'s own asset database, the one its scenes are built from, and the
/// engine's physics world settings (engine::physics::Validate).
ContentReport CheckContent(engine::Engine& engine, std::string_view levelFile = {});

}  // namespace GameBoot
