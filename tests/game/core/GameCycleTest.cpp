// The real game scene end to end on the virtual clock: its ragdolls die, the level completes
// once, continue stores the next level and the scene reloads with the next template.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/startup/GameBoot.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameSceneFixture.h"
#include "tests/support/StoreFile.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;

// Runs the real scenes on a wiped store and records what they announce: each loaded level's label
// in order, and how often a level completed. Both handlers are registered under this fixture's
// address and write to its members, so the destructor has to remove them before those members go.
class GameCycleTest : public testing_support::EngineFixture {
protected:
    GameCycleTest() {
        engine::Prefs::DeleteAll();
        GameBoot::RegisterScenes(GetEngine());
        EventManager::OnLevelLoaded.Subscribe(
            this, [this](const std::string& l) { labels.push_back(l); });
        EventManager::OnLevelComplete.Subscribe(this, [this](bool) { ++completions; });
    }
    ~GameCycleTest() override {
        ShutDown();
        EventManager::OnLevelLoaded.Unsubscribe(this);
        EventManager::OnLevelComplete.Unsubscribe(this);
    }
    // Looks the manager up afresh on each call, because continuing reloads the scene and a pointer
    // taken before that must not be used afterwards. Gives null when the active scene has no
    // manager.
    Level* CurrentLevel() {
        auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
        return lm ? lm->CurrentLevelInstance() : nullptr;
    }
    std::vector<std::string> labels;
    int completions = 0;
};

TEST_F(GameCycleTest, DeathsCompleteTheLevelAndContinueLoadsTheNext) {
    testing_support::StartGameScene(GetEngine(), 30);
    ASSERT_EQ(labels, std::vector<std::string>{"Lv 1"});
    Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Owner()->Name(), "Level: 1");
    ASSERT_EQ(level->targetAmount, 1);
    for (auto& r : level->playerRagdolls) r->JointBroken();
    EXPECT_EQ(completions, 1);
    // The stored number counts from 0 and the label from 1, so 0 here belongs to "Lv 1" and the 1
    // stored by continuing belongs to "Lv 2".
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 0) << "nothing is stored at completion";
    EventManager::DoFireCompleteContinue();
    Frames(2);
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 1);
    EXPECT_EQ(labels, (std::vector<std::string>{"Lv 1", "Lv 2"}));
    Level* next = CurrentLevel();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Owner()->Name(), "Level: 2");
    EXPECT_EQ(next->targetAmount, 2) << "the second template has two ragdolls";
    EXPECT_EQ(next->jointBreakForce, 600);
}

// A stored level the game cannot use starts the player at level 1: not "Lv -4" for -5, nor a
// wrapped number for 2^31 or 2^40; and continuing stores level 2 over it.
TEST_F(GameCycleTest, AnUnusableStoredLevelStartsAtLevelOne) {
    engine::Log::SetConsole(false);
    for (const char* stored : {"-5", "2147483648", "1099511627776"}) {
        SCOPED_TRACE(stored);
        // The fixture lives through all three rounds, so labels from the previous round would
        // otherwise still be in the list.
        labels.clear();
        // The row is written straight into the file, so the store lets go of it first and has to
        // read it again for the new scene. The number goes in unquoted and SQLite keeps it as a
        // 64-bit integer: 2147483648 arrives whole, one more than an int can hold.
        engine::Prefs::Close();
        testing_support::ExecOnStoreFile(
            engine::Prefs::DefaultPath(),
            std::string("INSERT OR REPLACE INTO prefs VALUES ('CurrenctLevel', 0, ") + stored +
                ");");
        testing_support::StartGameScene(GetEngine(), 30);
        EXPECT_EQ(labels, std::vector<std::string>{"Lv 1"});
        Level* level = CurrentLevel();
        ASSERT_NE(level, nullptr);
        for (auto& r : level->playerRagdolls) r->JointBroken();
        EventManager::DoFireCompleteContinue();
        Frames(2);
        EXPECT_EQ(labels, (std::vector<std::string>{"Lv 1", "Lv 2"}));
        EXPECT_EQ(GlobalPrefs::CurrentLevel(), 1);
    }
    engine::Log::SetConsole(true);
}

}  // namespace
