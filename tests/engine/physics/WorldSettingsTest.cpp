// World settings a world cannot run on are refused with a message naming each one, never
// clamped into something else.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics::test {
namespace {

// One row of the rejection table: spoil edits a default WorldSettings in place, and message is the
// text the refusal must contain. A row has to break a single setting, because the test also
// requires an error without a line break, and Validate starts a new line for a second fault.
struct BadSetting {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::function<void(WorldSettings&)> spoil;
    // Matched as a substring, so a row can stop early: nanStep gives "fixedStep is" and leaves
    // open how a NaN is printed.
    const char* message;
};

class WorldSettingsRejectTest : public ::testing::TestWithParam<BadSetting> {};

TEST_P(WorldSettingsRejectTest, ValidateAndCreateNameTheSetting) {
    WorldSettings s;
    GetParam().spoil(s);
    const Result<void> valid = Validate(s);
    ASSERT_FALSE(valid);
    EXPECT_NE(valid.error().find(GetParam().message), std::string::npos) << valid.error();
    EXPECT_EQ(valid.error().find('\n'), std::string::npos) << "one fault, one line";
    auto world = PhysicsWorld::Create(s);
    ASSERT_FALSE(world);
    // Create must pass on Validate's text unchanged, so a caller reads the same message from
    // either.
    EXPECT_EQ(world.error(), valid.error());
}

// NaN makes every ordered comparison false, so a check written as "refuse if x <= 0" would let it
// through; these rows catch that.
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinite = std::numeric_limits<float>::infinity();

// The semicolon after a number pins the whole value: "fixedStep is 0" alone would also match a
// message about 0.02.
INSTANTIATE_TEST_SUITE_P(
    Each, WorldSettingsRejectTest,
    ::testing::Values(
        BadSetting{"zeroStep", [](WorldSettings& s) { s.fixedStep = 0; }, "fixedStep is 0;"},
        BadSetting{"negativeStep", [](WorldSettings& s) { s.fixedStep = -0.02f; },
                   "fixedStep is -0.02;"},
        BadSetting{"nanStep", [](WorldSettings& s) { s.fixedStep = kNotANumber; }, "fixedStep is"},
        BadSetting{"longStep", [](WorldSettings& s) { s.fixedStep = 2; }, "at most 1 second"},
        BadSetting{"noIterations", [](WorldSettings& s) { s.solverIterations = 0; },
                   "solverIterations is 0; it must be at least 1"},
        BadSetting{"nanGravity", [](WorldSettings& s) { s.gravity.y = kNotANumber; }, "gravity.y"},
        BadSetting{"infiniteGravity", [](WorldSettings& s) { s.gravity.x = kInfinite; },
                   "gravity.x"},
        BadSetting{"flatWorld", [](WorldSettings& s) { s.worldHalfExtent = 0; },
                   "worldHalfExtent is 0"},
        BadSetting{"sweepTooBig", [](WorldSettings& s) { s.sweepCapacity = 40000; },
                   "sweepCapacity is 40000; it must be from 1 to 32766"},
        BadSetting{"sweepEmpty", [](WorldSettings& s) { s.sweepCapacity = 0; },
                   "sweepCapacity is 0"},
        BadSetting{"negativeSleep", [](WorldSettings& s) { s.sleepLinearSpeed = -1; },
                   "sleepLinearSpeed is -1"},
        BadSetting{"nanSleep", [](WorldSettings& s) { s.sleepAngularSpeed = kNotANumber; },
                   "sleepAngularSpeed"},
        BadSetting{"noManifolds", [](WorldSettings& s) { s.manifoldPoolSize = 0; },
                   "manifoldPoolSize is 0; it must be at least 1"},
        BadSetting{"noAlgorithms", [](WorldSettings& s) { s.algorithmPoolSize = -5; },
                   "algorithmPoolSize is -5"},
        BadSetting{"negativeThreads", [](WorldSettings& s) { s.threads = -1; },
                   "threads is -1; it must be from 0"},
        BadSetting{"tooManyThreads", [](WorldSettings& s) { s.threads = 65; }, "threads is 65"},
        BadSetting{"negativeThreadedBodies", [](WorldSettings& s) { s.threadedAwakeBodies = -1; },
                   "threadedAwakeBodies is -1; it must be 0 or more"}),
    [](const ::testing::TestParamInfo<BadSetting>& p) { return p.param.name; });

TEST(WorldSettingsTest, EveryFaultIsListedAndGoodSettingsPass) {
    EXPECT_TRUE(Validate(WorldSettings{}));
    WorldSettings edge;
    // These values sit on the limits the rejection messages quote: a step of 1 for "at most 1
    // second", 32766 for the sweep's upper end, 1 for the iterations and pools, 0 for threads.
    edge.fixedStep = 1;
    edge.solverIterations = 1;
    edge.sweepCapacity = 32766;
    edge.sleepLinearSpeed = edge.sleepAngularSpeed = 0;
    edge.manifoldPoolSize = edge.algorithmPoolSize = 1;
    edge.threads = 0;
    edge.broadphase = BroadphaseKind::AxisSweep;
    EXPECT_TRUE(Validate(edge)) << Validate(edge).error();
    auto world = PhysicsWorld::Create(edge);
    ASSERT_TRUE(world) << world.error();
    EXPECT_EQ(world.value()->StepLength(), 1.f);

    WorldSettings bad;
    bad.fixedStep = 0;
    bad.threads = -3;
    const Result<void> both = Validate(bad);
    ASSERT_FALSE(both);
    EXPECT_NE(both.error().find("fixedStep"), std::string::npos);
    // The leading newline is part of the match: the second fault must start its own line and
    // repeat the prefix.
    EXPECT_NE(both.error().find("\nphysics settings: threads is -3"), std::string::npos);
}

TEST(WorldSettingsTest, AWorldGivenBadSettingsRunsOnTheDefaultsAndSaysSo) {
    Log::SetConsole(false);
    // Has to exist before the world is made, since the constructor is what logs the faults checked
    // below.
    LogCapture log;
    WorldSettings bad;
    bad.fixedStep = -1;
    bad.solverIterations = 0;
    // A finite gravity is no fault in itself. Finding the default afterwards shows that the
    // settings are replaced as a whole, not field by field.
    bad.gravity = {0, -1, 0};
    PhysicsWorld world(bad);
    Log::SetConsole(true);
    EXPECT_EQ(world.StepLength(), WorldSettings{}.fixedStep);
    EXPECT_EQ(world.Gravity().y, WorldSettings{}.gravity.y) << "none of the bad settings is used";
    EXPECT_TRUE(log.Contains("fixedStep is -1"));
    EXPECT_TRUE(log.Contains("solverIterations is 0"));
}

}  // namespace
}  // namespace engine::physics::test
