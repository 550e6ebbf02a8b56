// Tap-to-spawn and the rain of ragdolls in the game scene, through the HUD's buttons and taps on
// the world, with rewarded adverts answered by script.
#include "engine/ui/Picture.h"
#include "engine/ui/Text.h"
#include "game/ragdoll/RagdollSpawner.h"
#include "game/ragdoll/RagdollSpawnerUI.h"
#include "game/ragdoll/TapControl.h"
#include "tests/game/ragdoll/SpawnSceneFixture.h"

namespace {

using namespace ragdoll_test;
using Kestrelan::Tools::GlobalPrefs;

// Plays the two spawn features as a player would: a HUD button is pressed, a scripted advert
// answers, time passes, and ragdolls appear by taps on the ground or as rain. Tests load a level
// with chosen start levels for the features, then compare the stored count, the button's look, the
// level's target and the number of ragdolls in the scene. The refill and the rain both begin half
// a second after the reward, so the waits are chosen to fall clearly on one side of each step.
class SpawnTest : public SpawnSceneFixture {
protected:
    // A missing widget or text gives "<missing>", so a wrong path fails the comparison with a
    // readable message.
    std::string TextAt(std::string_view path) {
        engine::SceneObject* o = Find(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<missing>";
    }
    // A widget that does not exist counts as not shown, so a false result does not prove that it
    // is there but hidden.
    bool Shown(std::string_view path) {
        engine::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Face(std::string_view path) {
        engine::Picture* p = PictureAt(path);
        return p ? p->sprite : "<missing>";
    }
    engine::Picture* PictureAt(std::string_view path) {
        engine::SceneObject* o = Find(path);
        return o ? o->GetComponent<engine::Picture>() : nullptr;
    }
    TapControl* Taps() { return ActiveScene().FindObjectOfType<TapControl>(); }
    // Counts the ragdoll components in the scene, whatever state their owners are in. The levels
    // used here start with one, so the expected numbers are one higher than the number spawned.
    int LivingRagdolls() {
        return static_cast<int>(ActiveScene().FindObjectsOfType<PlayerRagdoll>(true).size());
    }
    /// A tap on the ground in front of the level's ragdolls, `x` metres from the middle.
    void TapGround(float x) { Tap(ScreenOf({x, 0, -1.6f})); }

    static constexpr const char* kTap = "PlayCanvas/SpawnButtons/BtnTapToSpawn";
    static constexpr const char* kRain = "PlayCanvas/SpawnButtons/BtnRain";
};

TEST_F(SpawnTest, TapToSpawnRefillsFiveFirstThenTenAndEachRagdollJoinsTheObjective) {
    // The rain keeps its default start level of 1000, which leaves the tap button alone on the
    // HUD.
    LoadLevel(0, /*tapStart=*/1);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetComponent<RagdollSpawner>(), nullptr);
    EXPECT_TRUE(Shown(kTap));
    EXPECT_FALSE(Shown(kRain));
    EXPECT_TRUE(Shown("PlayCanvas/SpawnButtons/ProgressBar"));
    EXPECT_EQ(TextAt(std::string(kTap) + "/Caption"), "Get +5");
    EXPECT_TRUE(Shown(std::string(kTap) + "/OnAd"));

    // An advert that is not rewarded grants nothing.
    ScriptAds(false);
    Press(kTap);
    // Twice as long as a rewarded refill takes, so a late grant would be caught.
    Seconds(1);
    EXPECT_EQ(adPlacements, std::vector<std::string>{"tap_to_spawn_ragdolls"});
    EXPECT_EQ(GlobalPrefs::RagdollCount(), 0);
    EXPECT_FALSE(Taps()->isRagdollActivate);

    ScriptAds(true);
    Press(kTap);
    Seconds(0.4);
    EXPECT_FALSE(Taps()->isRagdollActivate) << "the refill waits half a second";
    // Together with the 0.4 s before it this makes 0.6 s, just past the delay.
    Seconds(0.2);
    EXPECT_TRUE(Taps()->isRagdollActivate);
    EXPECT_EQ(TextAt(std::string(kTap) + "/Currency/Count"), "5");
    EXPECT_EQ(GlobalPrefs::RagdollCount(), 5);
    EXPECT_EQ(GlobalPrefs::TapToSpawnRagdol10Plus(), 1);
    EXPECT_TRUE(Shown("PlayCanvas/SpawnButtons/TapHint"));
    auto* hud = RagdollSpawnerUI::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(PictureAt(kTap)->color, hud->ClrBtnTapTpSpawn) << "armed tint";

    // Kept from before the taps: each drop must raise the target by one, so that the new ragdoll
    // counts towards the objective.
    const int target = level->targetAmount;
    // Spread to both sides of the middle, so that a tap meets the ground and not a ragdoll, which
    // would switch tap mode off.
    const float spots[] = {-4.2f, -2.6f, 2.6f, 4.2f, -5.8f};
    for (int i = 0; i < 5; ++i) {
        TapGround(spots[i]);
        // The count runs 4, 3, 2, 1, 0 while the ragdolls in the scene go from 2 to 6.
        EXPECT_EQ(GlobalPrefs::RagdollCount(), 4 - i) << "tap " << i;
        EXPECT_EQ(level->targetAmount, target + i + 1) << "tap " << i;
        EXPECT_EQ(LivingRagdolls(), 2 + i);
    }
    // Dropped where the tap points, at the depth of the level's ragdolls.
    PlayerRagdoll* last = level->playerRagdolls.back().Get();
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->GetTransform().Position().z, Taps()->charZPos, 1e-4);
    EXPECT_NEAR(last->GetTransform().Position().x, spots[4], 0.6f);
    EXPECT_FALSE(Shown("PlayCanvas/SpawnButtons/TapHint"));
    EXPECT_FALSE(Taps()->isRagdollActivate) << "the last ragdoll switches tap mode off";
    EXPECT_EQ(TextAt(std::string(kTap) + "/Caption"), "Get +10");
    EXPECT_EQ(Face(kTap), "button_purple");
    EXPECT_EQ(PictureAt(kTap)->color, hud->clrPurple) << "disarmed: the purple face, untinted";
    // A sixth tap on free ground: one ragdoll of the level and five dropped ones remain.
    TapGround(5.8f);
    EXPECT_EQ(LivingRagdolls(), 6) << "an empty count drops nothing";

    Press(kTap);
    Seconds(0.6);
    EXPECT_EQ(GlobalPrefs::RagdollCount(), 10);
    EXPECT_EQ(GlobalPrefs::TapToSpawnRagdollLegendaryBtn(), 1);
    EXPECT_EQ(TextAt(std::string(kTap) + "/Currency/Count"), "10");
}

TEST_F(SpawnTest, ATapOnALimbDisarmsTapModeWithoutSpendingARagdoll) {
    engine::Prefs::DeleteAll();
    LoadLevel(0, /*tapStart=*/1);
    // Stored after LoadLevel, which starts from a fresh store, and before Reload, which keeps the
    // store and lets the HUD read the 3.
    GlobalPrefs::RagdollCount(3);
    Reload();
    EXPECT_EQ(TextAt(std::string(kTap) + "/Caption"), "Ragdolls");
    // With ragdolls in stock the button arms tap mode at once: no advert is scripted here and no
    // refill is waited for.
    Press(kTap);
    ASSERT_TRUE(Taps()->isRagdollActivate);
    const int target = level->targetAmount;
    PlayerRagdoll* ragdoll = level->playerRagdolls.at(0).Get();
    Tap(ScreenOf(Limb(*ragdoll, "Armature/Hips/Spine")->GetTransform().Position()));
    EXPECT_FALSE(Taps()->isRagdollActivate);
    EXPECT_EQ(GlobalPrefs::RagdollCount(), 3);
    EXPECT_EQ(level->targetAmount, target);
    EXPECT_EQ(LivingRagdolls(), 1);
}

TEST_F(SpawnTest, ARefillEarnedJustBeforeTheSceneReloadsReachesTheNextHud) {
    LoadLevel(0, /*tapStart=*/1);
    ScriptAds(true);
    Press(kTap);
    // The HUD that asked for the advert goes away with its scene, so the pending refill has to
    // outlive it and arm the new one.
    Reload();  // the level ends within the half second
    Seconds(0.6);
    EXPECT_EQ(GlobalPrefs::RagdollCount(), 5);
    EXPECT_EQ(TextAt(std::string(kTap) + "/Currency/Count"), "5");
    EXPECT_TRUE(Taps()->isRagdollActivate);
}

TEST_F(SpawnTest, ARainDropsFiveHalfASecondApartThenTen) {
    LoadLevel(0, /*tapStart=*/1200, /*rainStart=*/1);
    EXPECT_TRUE(Shown(kRain));
    EXPECT_FALSE(Shown(kTap));
    ScriptAds(true);
    const int target = level->targetAmount;
    Press(kRain);
    EXPECT_EQ(adPlacements, std::vector<std::string>{"spawn_rain_of_ragdolls"});
    Seconds(0.45);
    EXPECT_EQ(LivingRagdolls(), 1) << "the rain starts half a second after the reward";
    std::vector<int> counts;
    // Samples fall midway between drops. Counted from the reward, drops come at 0.5, 1.0, 1.5, 2.0
    // and 2.5 s, and samples at about 0.95, 1.45 and so on. The sixth sample shows that the rain
    // has stopped at five.
    for (int i = 0; i < 6; ++i) {
        Seconds(0.5);
        counts.push_back(LivingRagdolls() - 1);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(level->targetAmount, target + 5);
    EXPECT_EQ(TextAt(std::string(kRain) + "/Caption"), "Get +10");
    EXPECT_EQ(Face(kRain), "button_purple");

    Press(kRain);
    // The initial delay, ten drops half a second apart, and half a second to spare: 6 s.
    Seconds(0.5 + 10 * 0.5 + 0.5);
    EXPECT_EQ(LivingRagdolls(), 1 + 5 + 10);
    EXPECT_EQ(level->targetAmount, target + 15);
    // The progress text ends in the level's target, here 1 + 5 + 10 = 16.
    EXPECT_EQ(TextAt("PlayCanvas/SpawnButtons/ProgressBar/Text"),
              std::to_string(level->currentAmount) + "/16");
    EXPECT_LT(level->currentAmount, 16) << "rained ragdolls land alive";
}

// A level may keep its rain template as an inactive object of its own: each clone starts
// inactive too, and its ragdoll still joins the objective with the level's joint strength.
TEST_F(SpawnTest, RagdollsRainedFromAnInactiveTemplateJoinTheObjective) {
    LoadLevel(0, /*tapStart=*/1200, /*rainStart=*/1);
    auto* spawner = level->GetComponent<RagdollSpawner>();
    ASSERT_NE(spawner, nullptr);
    // A copy under the level stands in for a template kept there. It is switched off before the
    // spawner gets it, so clones taken from it begin inactive.
    engine::SceneObject* kept =
        engine::Instantiate(spawner->ragdollTemplate.Get(), &level->GetTransform());
    kept->SetActive(false);
    spawner->ragdollTemplate = kept;
    ScriptAds(true);
    const int target = level->targetAmount;
    Press(kRain);
    // 3.25 s in all; the last of the five drops is due at 2.5 s.
    Seconds(0.5 + 5 * 0.5 + 0.25);
    EXPECT_EQ(level->targetAmount, target + 5);
    // The list must grow exactly as the target does, which also shows that the kept template was
    // not registered as a ragdoll.
    ASSERT_EQ(level->playerRagdolls.size(), static_cast<size_t>(target + 5));
    // Starts behind the level's own ragdolls, so that the rained ones alone are checked.
    for (size_t i = static_cast<size_t>(target); i < level->playerRagdolls.size(); ++i) {
        PlayerRagdoll* p = level->playerRagdolls[i].Get();
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->Owner(), kept);
        EXPECT_TRUE(p->Owner()->ActiveInHierarchy());
        // Landing from the spawn height may break joints; those left carry the level's strength.
        int live = 0;
        for (auto& j : p->confJoints)
            if (engine::ConfigurableJoint* joint = j.Get()) {
                ++live;
                EXPECT_EQ(joint->BreakForce(), level->jointBreakForce) << "set up by the level";
            }
        // Broken joints are skipped above, so without this a ragdoll with no joint left would pass
        // unchecked.
        EXPECT_GT(live, 0);
    }
    EXPECT_EQ(TextAt("PlayCanvas/SpawnButtons/ProgressBar/Text"),
              std::to_string(level->currentAmount) + "/" + std::to_string(target + 5));
}

TEST_F(SpawnTest, AnUnrewardedRainDropsNothing) {
    LoadLevel(0, 1200, 1);
    ScriptAds(false);
    Press(kRain);
    // A rewarded rain would have dropped its five ragdolls by 2.5 s.
    Seconds(3);
    EXPECT_EQ(LivingRagdolls(), 1);
    EXPECT_EQ(TextAt(std::string(kRain) + "/Caption"), "Get +5");
}

// One row of the button table: the stored level to load, the start level of each feature, and
// which buttons must then show.
struct ButtonCase {
    const char* name;
    int storedLevel;
    int tapStart, rainStart;
    bool tapShown, rainShown;
};
// Listings name the case instead of printing its bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class SpawnButtonChoiceTest : public SpawnTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SpawnButtonChoiceTest, TheLevelPicksAtMostOneButton) {
    const ButtonCase& c = GetParam();
    LoadLevel(c.storedLevel, c.tapStart, c.rainStart);
    EXPECT_EQ(Shown(kTap), c.tapShown);
    EXPECT_EQ(Shown(kRain), c.rainShown);
    EXPECT_EQ(Shown("PlayCanvas/SpawnButtons/ProgressBar"), c.tapShown || c.rainShown);
}

// At stored level 0 a start level of 1 is already reached and one of 5 is not. When both features
// are on the rain wins, and stored level 1 shows neither button although both start levels are
// reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnButtonChoiceTest,
    ::testing::Values(ButtonCase{"BothOnShowsOnlyTheRain", 0, 1, 1, false, true},
                      ButtonCase{"TapOnly", 0, 1, 1000, true, false},
                      ButtonCase{"NeitherYet", 0, 5, 5, false, false},
                      ButtonCase{"LevelWithoutSpawner", 1, 1, 1, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
