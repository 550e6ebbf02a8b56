#include "app/common/LevelOverride.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"

bool UseLevelPrefab(engine::Engine& engine, const std::string& name, std::string& error) {
    LevelManager* manager = engine.Scenes().Active().FindObjectOfType<LevelManager>(true);
    if (!manager) {
        error = "the game scene has no level manager";
        return false;
    }
    engine::Result<engine::SceneObject*> prefab = engine.Assets().Prefab(name);
    if (!prefab.ok()) {
        error = "level '" + name + "': " + prefab.error();
        return false;
    }
    Level* level = prefab.value()->GetComponent<Level>();
    if (!level) {
        error = "'" + name + "' is not a level (it has no Level component)";
        return false;
    }
    // The HUD names the level as the game does, by its place in the game's sequence ("Lv 7"
    // for Level07); one outside it (a benchmark level) by its name. The stored level stays at 0,
    // so no boss level or rate prompt comes in the way.
    manager->levelLabel = name;
    for (size_t i = 0; i < manager->levels.size(); ++i)
        if (manager->levels[i].Get() == level) manager->levelLabel = "Lv " + std::to_string(i + 1);
    manager->levels = {engine::Ref<Level>(level)};
    manager->newSeqLevels = manager->levels;
    Kestrelan::Tools::GlobalPrefs::CurrentLevel(0);
    return true;
}
