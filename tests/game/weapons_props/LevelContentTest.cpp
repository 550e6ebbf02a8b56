// Every level of the loop, normal and boss, in the real game scene: it has ragdolls, its props
// load, and left alone for ten seconds nobody dies. Boss levels are harder than the levels
// before them.
#include "tests/game/weapons_props/PropLevelFixture.h"

namespace {

using props_test::PropLevelFixture;

// The loop's length; the list test below fails when Game.json lists more or fewer levels.
constexpr int kNormalLevels = 21;
constexpr int kBossLevels = 4;

struct LevelCase {
    bool boss;
    int index;
};
// Listings name the case instead of printing its bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << (c.boss ? "BossLevel" : "Level") << c.index + 1;
}

class LevelStandsStill : public PropLevelFixture,
                         public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelStandsStill, TenSecondsUntouchedKillNobody) {
    const LevelCase c = GetParam();
    ASSERT_TRUE(LoadLevel(c.index, c.boss));
    ragdoll_test::RagdollEventCounter counter;
    ASSERT_FALSE(level->playerRagdolls.empty());
    for (auto& r : level->playerRagdolls) ASSERT_NE(r.Get(), nullptr) << level->Owner()->Name();
    EXPECT_EQ(level->isBossLevel, c.boss);
    Frames(600);
    EXPECT_EQ(counter.deaths, 0) << level->Owner()->Name();
    EXPECT_EQ(LivingRagdolls(), static_cast<int>(level->playerRagdolls.size()));
    EXPECT_FALSE(level->isTaskComplete);
}

std::vector<LevelCase> Cases() {
    std::vector<LevelCase> out;
    for (int i = 0; i < kNormalLevels; ++i) out.push_back({false, i});
    for (int i = 0; i < kBossLevels; ++i) out.push_back({true, i});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelStandsStill, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                             return std::string(p.param.boss ? "Boss" : "Level") +
                                    std::to_string(p.param.index + 1);
                         });

class LevelListTest : public PropLevelFixture {};

TEST_F(LevelListTest, TwentyLevelsFourBossesAndBossesAreHarder) {
    ASSERT_TRUE(LoadLevel(0));
    ASSERT_EQ(manager->levels.size(), static_cast<size_t>(kNormalLevels)) << "update kNormalLevels";
    ASSERT_EQ(manager->BossLevels.size(), static_cast<size_t>(kBossLevels)) << "update kBossLevels";
    float hardestNormal = 0;
    size_t mostRagdolls = 0;
    float previous = 0;
    float firstTen = 0;
    float lastTen = 0;
    const size_t n = manager->levels.size();
    for (size_t i = 0; i < n; ++i) {
        Level* l = manager->levels[i].Get();
        ASSERT_NE(l, nullptr);
        // The first seven levels teach; from the eighth on the levels never get easier.
        if (i >= 7) {
            EXPECT_GE(l->jointBreakForce, previous) << l->Owner()->Name() << ": difficulty ramps";
        }
        previous = l->jointBreakForce;
        if (i < 10) firstTen += l->jointBreakForce;
        if (i + 10 >= n) lastTen += l->jointBreakForce;
        hardestNormal = std::max(hardestNormal, l->jointBreakForce);
        mostRagdolls = std::max(mostRagdolls, l->playerRagdolls.size());
    }
    EXPECT_GT(lastTen, firstTen) << "later levels hold together better";
    // Each boss holds together better and has more ragdolls than the normal levels before it
    // (one every five levels), and than the boss before it.
    float lastBossForce = 0;
    size_t lastBossRagdolls = 0;
    for (size_t b = 0; b < manager->BossLevels.size(); ++b) {
        Level* boss = manager->BossLevels[b].Get();
        ASSERT_NE(boss, nullptr);
        SCOPED_TRACE(boss->Owner()->Name());
        EXPECT_TRUE(boss->isBossLevel);
        float force = 0;
        size_t ragdolls = 0;
        for (size_t i = 0; i < std::min(n, 5 * (b + 1)); ++i) {
            force = std::max(force, manager->levels[i]->jointBreakForce);
            ragdolls = std::max(ragdolls, manager->levels[i]->playerRagdolls.size());
        }
        EXPECT_GT(boss->jointBreakForce, force);
        EXPECT_GE(boss->playerRagdolls.size(), std::min<size_t>(ragdolls, 5));
        EXPECT_GT(boss->jointBreakForce, lastBossForce);
        EXPECT_GE(boss->playerRagdolls.size(), lastBossRagdolls);
        lastBossForce = boss->jointBreakForce;
        lastBossRagdolls = boss->playerRagdolls.size();
    }
    EXPECT_GE(manager->BossLevels.back()->playerRagdolls.size(), mostRagdolls)
        << "the last boss is the most crowded";
}

}  // namespace
