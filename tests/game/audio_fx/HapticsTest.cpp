// Named haptics map onto the service's kinds, respect the Haptics setting, and the controller's
// variant is rate-limited.
#include "game/audio_fx/HapticImpact.h"

#include "game/audio_fx/HapticsController.h"
#include "game/core/GlobalPrefs.h"
#include "services/haptics/Haptics.h"
#include "tests/support/EngineFixture.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;
using services::HapticFeedback;

// Each test reads the requests that reach the recorder in place of a real device. The Haptics
// setting is switched on before each test, and again afterwards because HapticsOffIsSilent leaves
// it at 0.
class HapticsTest : public testing_support::EngineFixture {
protected:
    // Declared before the attachment that points at it: members are destroyed in reverse order, so
    // the attachment ends while the recorder still exists.
    services::HapticsRecorder recorder;
    services::ScopedHapticsDevice attach{&recorder};
    HapticsTest() { GlobalPrefs::Haptics(1); }
    ~HapticsTest() override { GlobalPrefs::Haptics(1); }
};

TEST_F(HapticsTest, EachNamedHapticPlaysItsKind) {
    struct Case {
        void (*op)();
        HapticFeedback kind;
    } cases[] = {
        {&HapticImpact::LowHapticImpact, HapticFeedback::LightImpact},
        {&HapticImpact::MediumHapticImpact, HapticFeedback::Selection},
        {&HapticImpact::HeavyHapticImpact, HapticFeedback::HeavyImpact},
        {&HapticImpact::SuccessImpact, HapticFeedback::Success},
        {&HapticImpact::SoftImpact, HapticFeedback::SoftImpact},
        {&HapticImpact::FailureImpact, HapticFeedback::Failure},
        {&HapticImpact::WarningHapticImpact, HapticFeedback::Warning},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so entry 0 is the request made by this call and not an earlier
        // one.
        recorder.played.clear();
        c.op();
        ASSERT_EQ(recorder.played.size(), 1u);
        const auto& r = recorder.played[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_FALSE(r.defaultToRegularVibrate);
        EXPECT_TRUE(r.allowControllerRumble);
        EXPECT_EQ(r.controllerId, -1);
        EXPECT_GT(services::RumbleFor(c.kind).milliseconds, 0);
    }
}

TEST_F(HapticsTest, HapticsOffIsSilent) {
    GlobalPrefs::Haptics(0);
    HapticImpact::MediumHapticImpact();
    HapticImpact::HeavyHapticImpact();
    // With a controller present and frames run, the silence of the static call below can't be put
    // down to a missing controller.
    Create("Haptics")->AddComponent<HapticsController>();
    Frames(60);
    HapticsController::MediumHapticImpact();
    EXPECT_TRUE(recorder.played.empty());
}

TEST_F(HapticsTest, ControllerPlaysAtMostOncePerDelay) {
    HapticsController::MediumHapticImpact();
    EXPECT_TRUE(recorder.played.empty()) << "no controller, no haptic";
    Create("Haptics")->AddComponent<HapticsController>();
    // This 0.6 s frame gets the new controller past its delay, so the next call plays.
    Frames(1, 0.6);
    HapticsController::MediumHapticImpact();
    Frames(1, 0.2);
    HapticsController::MediumHapticImpact();  // 0.2 s after the first
    ASSERT_EQ(recorder.played.size(), 1u);
    EXPECT_EQ(recorder.played[0].kind, HapticFeedback::Selection);
    // 0.2 + 0.35 = 0.55 s since the play, but only 0.35 s since the refused call.
    Frames(1, 0.35);
    HapticsController::MediumHapticImpact();  // 0.55 s after
    EXPECT_EQ(recorder.played.size(), 2u);
}

}  // namespace
