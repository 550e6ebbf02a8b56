// The level cycle: level choice from the stored progress (normal and boss schedule, wrapping,
// alternate sequence, paid restart), continue → stored level → scene reload.
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/startup/RemoteConfig.h"
#include "tests/support/EngineFixture.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;
using testing_support::EngineFixture;

class LevelFlowTest : public EngineFixture {
protected:
    LevelFlowTest() {
        engine::Prefs::DeleteAll();
        GlobalPrefs::isBossLevelRestarted = false;
        RemoteConfig::BossLevel_StartLevel = 5;
        RemoteConfig::BossLevel_RepeatInterval = 5;
        RemoteConfig::enableAlternateLevels = false;
        EventManager::OnLevelLoaded.Subscribe(this, &LevelFlowTest::Loaded);
        // Templates: empty levels named by their file, three normal, two boss.
        auto& db = GetEngine().Assets();
        for (const char* name : {"N0", "N1", "N2", "A0", "B0", "B1"}) {
            bool boss = name[0] == 'B';
            auto t =
                db.PrefabFromText(std::string(R"({"name": ")") + name +
                                      R"(", "components": [{"type": "Level", "isBossLevel": )" +
                                      (boss ? "true" : "false") + "}]}",
                                  name);
            EXPECT_TRUE(t) << t.error();
            templates[name] = t.value()->GetComponent<Level>();
        }
        GetEngine().Scenes().AddBuildScene("Game", [this](engine::Scene& s) {
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            auto* lm = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
            lm->levels = {templates["N0"], templates["N1"], templates["N2"]};
            lm->newSeqLevels = {templates["A0"]};
            lm->BossLevels = {templates["B0"], templates["B1"]};
            return true;
        });
    }
    ~LevelFlowTest() override {
        ShutDown();
        EventManager::OnLevelLoaded.Unsubscribe(this, &LevelFlowTest::Loaded);
        // Back to the built-in values, which other tests read.
        RemoteConfig::BossLevel_StartLevel = 5;
        RemoteConfig::BossLevel_RepeatInterval = 5;
        RemoteConfig::enableAlternateLevels = false;
        GlobalPrefs::isBossLevelRestarted = false;
    }
    void Loaded(const std::string& label) { labels.push_back(label); }

    /// Loads the game scene and runs its first frame (GameManager starts, the level is picked).
    void StartScene() {
        GetEngine().Scenes().LoadSceneNow(0);
        Frames(1);
    }
    /// The template the current scene cloned, by its root's original name.
    std::string ClonedTemplate() {
        auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
        Level* l = lm ? lm->CurrentLevelInstance() : nullptr;
        return l ? l->Owner()->Name() : "";
    }
    /// Completes the current level the way the win screen will: complete, then continue.
    void CompleteAndContinue() {
        auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
        Level* l = lm->CurrentLevelInstance();
        EventManager::DoFireLevelComplete(!l->isBossLevel);
        EventManager::DoFireCompleteContinue();
        Frames(1);  // the reload happens at the end of this frame
        Frames(1);  // the new scene starts and picks its level
    }

    std::map<std::string, engine::Ref<Level>> templates;
    std::vector<std::string> labels;
};

TEST_F(LevelFlowTest, BossScheduleOfTheWorkedExample) {
    StartScene();
    for (int i = 0; i < 11; ++i) CompleteAndContinue();
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Lv 1", "Lv 2", "Lv 3", "Lv 4", "Boss Level", "Lv 5",
                                        "Lv 6", "Lv 7", "Lv 8", "Lv 9", "Boss Level", "Lv 10"}));
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 9);
    EXPECT_EQ(GlobalPrefs::CurrentBossLevel(), 2);
    EXPECT_EQ(GlobalPrefs::LastBossLevelShownLevel(), 15);
    EXPECT_EQ(GlobalPrefs::AdPlacement(), 0);
    EXPECT_EQ(ClonedTemplate(), "Level: 10");
}

TEST_F(LevelFlowTest, BossLevelCloneIsNamedAndAdvancesTheBossCounterAtOnce) {
    GlobalPrefs::CurrentLevel(4);
    StartScene();
    EXPECT_EQ(labels.back(), "Boss Level");
    EXPECT_EQ(ClonedTemplate(), "BossLevel: 1");
    EXPECT_EQ(GlobalPrefs::CurrentBossLevel(), 1) << "advanced when cloned, before completion";
    auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
    EXPECT_EQ(lm->CurrentLevelInstance()->Owner()->GetTransform().Parent(), &lm->GetTransform());
}

// Stored values at the end of the int range (a hand-edited or damaged save): the schedule's sums
// saturate instead of overflowing (UBSan checks this in the sanitizer build).
TEST_F(LevelFlowTest, StoredLevelsAtTheIntLimitDoNotOverflow) {
    const int top = std::numeric_limits<int>::max();
    GlobalPrefs::CurrentLevel(top - 1);
    GlobalPrefs::LastBossLevelShownLevel(top);
    GlobalPrefs::CurrentBossLevel(top);
    StartScene();
    EXPECT_EQ(labels.back(), "Boss Level");
    EXPECT_EQ(GlobalPrefs::LastBossLevelShownLevel(), top);
    EXPECT_EQ(GlobalPrefs::CurrentBossLevel(), top);
    CompleteAndContinue();
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), top - 1)
        << "a boss level does not advance the stored level";
    GlobalPrefs::CurrentLevel(top);
    GlobalPrefs::LastBossLevelShownLevel(0);
    CompleteAndContinue();
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), top);
}

// A level whose template is gone is skipped with its error, not played as an empty scene.
TEST_F(LevelFlowTest, MissingTemplateIsSkippedWithItsError) {
    GetEngine().Scenes().SetBuilder(0, [this](engine::Scene& s) {
        s.CreateObject("GameManager")->AddComponent<GameManager>();
        auto* lm = s.CreateObject("LevelManager")->AddComponent<LevelManager>();
        lm->levels = {templates["N0"], engine::Ref<Level>(), templates["N2"]};
        lm->BossLevels = {templates["B0"]};
        return true;
    });
    GlobalPrefs::CurrentLevel(1);
    engine::LogCapture log;
    StartScene();
    EXPECT_EQ(ClonedTemplate(), "Level: 2");
    auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
    ASSERT_NE(lm->CurrentLevelInstance(), nullptr);
    EXPECT_EQ(lm->levelIndex, 2) << "the next template of the sequence is played";
    EXPECT_TRUE(log.Contains("level template 1 of the sequence is missing; skipped"));
}

TEST_F(LevelFlowTest, SequencesWrapByTheirLength) {
    struct Case {
        int stored;
        bool alternate;
        int expectedIndex;
        const char* label;
    } cases[] = {
        {0, false, 0, "Lv 1"}, {3, false, 0, "Lv 4"}, {2, false, 2, "Lv 3"}, {7, true, 0, "Lv 8"}};
    RemoteConfig::BossLevel_StartLevel = 1000;
    for (auto c : cases) {
        GlobalPrefs::CurrentLevel(c.stored);
        RemoteConfig::enableAlternateLevels = c.alternate;
        labels.clear();
        StartScene();
        auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
        EXPECT_EQ(lm->levelIndex, c.expectedIndex) << c.stored;
        EXPECT_EQ(labels, std::vector<std::string>{c.label});
        EXPECT_EQ(AnalyticsManager::Recorded().back().operation, "LogLevelStartEvent");
    }
}

TEST_F(LevelFlowTest, PaidRestartClonesTheSameBossAgain) {
    GlobalPrefs::CurrentLevel(4);
    StartScene();  // boss 1, CurrentBossLevel 1, threshold 10
    ASSERT_EQ(labels.back(), "Boss Level");
    GlobalPrefs::isBossLevelRestarted = true;
    EventManager::DoFireResetLevel();
    Frames(2);
    EXPECT_EQ(labels.back(), "Boss Level");
    EXPECT_EQ(ClonedTemplate(), "BossLevel: 1") << "the same template again";
    EXPECT_EQ(GlobalPrefs::CurrentBossLevel(), 1) << "ends where it was";
    // Completing the restarted boss clears the flag; the next scene is normal level 5.
    CompleteAndContinue();
    EXPECT_FALSE(GlobalPrefs::isBossLevelRestarted);
    EXPECT_EQ(labels.back(), "Lv 5");
}

TEST_F(LevelFlowTest, SecondGameManagerRemovesItsOwnObject) {
    StartScene();
    auto* second = Create("Second");
    second->AddComponent<GameManager>();
    engine::Ref<engine::SceneObject> ref(second);
    size_t before = labels.size();
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(labels.size(), before) << "the duplicate neither listened nor started the run";
}

}  // namespace
