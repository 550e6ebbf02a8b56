#pragma once
// The game scene as the game itself loads it: a fresh store, normal levels only (no boss level
// comes up), the stored level chosen by the test, the scene registered and loaded and given a
// couple of frames to start. Game and app tests only: it needs the game layer linked.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

/// A fresh store with normal levels only and normal level `index` (0-based) stored.
inline void FreshGameStore(int index) {
    engine::Prefs::DeleteAll();
    RemoteConfig::BossLevel_StartLevel = 1000;
    Kestrelan::Tools::GlobalPrefs::CurrentLevel(index);
}

/// Loads the game scene with the store as it is and runs `frames` frames so that it starts;
/// returns the level playing then (null if none is).
inline Level* StartGameScene(engine::Engine& engine, int frames = 2) {
    // The scenes once per engine (registering again would add them a second time), the
    // world settings on every load as the game's start-up would.
    if (engine.Scenes().BuildSceneCount() <= GameBoot::kGameScene)
        GameBoot::RegisterScenes(engine);
    else
        GameBoot::ApplyWorldSettings(engine);
    engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
    if (frames > 0) engine.StepFrames(frames);
    auto* manager = engine.Scenes().Active().FindObjectOfType<LevelManager>();
    return manager ? manager->CurrentLevelInstance() : nullptr;
}

/// Both: the game scene on normal level `index` from a fresh store. For fixtures with a base of
/// their own; the rest derive from GameSceneFixture.
inline Level* LoadGameScene(engine::Engine& engine, int index, int frames = 2) {
    FreshGameStore(index);
    return StartGameScene(engine, frames);
}

/// What LoadGameScene changed, put back: the boss levels' start and an empty store.
inline void ForgetGameScene() {
    RemoteConfig::BossLevel_StartLevel = 5;
    engine::Prefs::DeleteAll();
}

class GameSceneFixture : public EngineFixture {
protected:
    ~GameSceneFixture() override {
        ShutDown();
        ForgetGameScene();
    }
    /// The game scene on normal level `index` (0-based); see LoadGameScene.
    Level* LoadGameLevel(int index, int frames = 2) {
        return LoadGameScene(GetEngine(), index, frames);
    }
};

}  // namespace testing_support
