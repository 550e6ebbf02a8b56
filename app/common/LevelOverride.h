#pragma once
// `--level-file NAME`: plays one level prefab (a benchmark level under assets/levels/bench, for
// one) instead of the game's level sequence, without touching the game's level list on disk.
#include <string>

namespace engine {
class Engine;
}

/// Points the loaded game scene's level manager at the level prefab `name` only. Call after the
/// game scene is loaded and before its first frame; false (and `error`) when it cannot.
bool UseLevelPrefab(engine::Engine& engine, const std::string& name, std::string& error);
