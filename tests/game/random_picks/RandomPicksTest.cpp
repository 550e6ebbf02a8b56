// The random pickers: one object of several, a greeting, a clip; all drawn from the shared,
// seeded generator.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/random_picks/PlayRandomClip.h"
#include "game/random_picks/RandomGreetingMsg.h"
#include "game/random_picks/RandomObj.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Kestrelan::Tools;

// Checks that the pickers choose from their whole list and take their draws from the one shared
// generator. Each test builds a picker on a fresh object, fills its list before the picker first
// runs, and then triggers it by a frame, by enabling it again or by a direct call. Where the
// result depends on many draws the generator is seeded first, so a run can be repeated exactly.
class RandomPicksTest : public testing_support::EngineFixture {
protected:
    ~RandomPicksTest() override { ShutDown(); }
};

TEST_F(RandomPicksTest, RandomObjLeavesExactlyOneActive) {
    auto* o = Create("Picker");
    auto* pick = o->AddComponent<RandomObj>();
    // Filled before the first frame, since the picker makes its choice when that frame starts it.
    for (int i = 0; i < 3; ++i) pick->objs.emplace_back(Create("Option", &o->GetTransform()));
    Frames(1);
    int active = 0;
    for (auto& x : pick->objs) active += x->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
}

TEST_F(RandomPicksTest, RandomGreetingMsgShowsAnyOfItsGreetingsEachTimeItIsEnabled) {
    // A fixed seed makes the 60 draws the same in each run, so the check for all three greetings
    // cannot fail by chance.
    engine::Random::InitState(11);
    auto* o = Create("Greeting");
    auto* label = o->AddComponent<engine::Text>();
    auto* greet = o->AddComponent<RandomGreetingMsg>();
    greet->txtMsg = label;
    greet->greetingMsg = {"Hello", "Welcome back", "Ready?"};
    std::set<std::string> shown;
    for (int i = 0; i < 60; ++i) {
        greet->SetEnabled(false);
        greet->SetEnabled(true);
        shown.insert(label->text);
    }
    EXPECT_EQ(shown, (std::set<std::string>{"Hello", "Welcome back", "Ready?"}))
        << "the last greeting too";
}

// Every clip can be drawn, and the draws are those of the shared generator as seeded: starting
// a speaker does not reseed it, so a seeded run picks the same clips every time.
TEST_F(RandomPicksTest, PlayRandomClipDrawsEveryClipFromTheSeededSharedGenerator) {
    // Puts the shared generator back to seed 0 when the test ends, by whichever path it leaves.
    struct Restore {
        ~Restore() { engine::Random::InitState(0); }
    } restore;
    // Owns the clips outside both loops, so they outlive the speakers that point to them.
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    constexpr int kPlays = 60;  // the one at start, then the calls
    constexpr uint32_t kSeed = 20240611;
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        std::vector<std::vector<int>> runs;
        for (int run = 0; run < 2; ++run) {
            engine::Random::InitState(kSeed);
            auto* o = Create("Speaker");
            auto* source = o->AddComponent<engine::AudioSource>();
            auto* play = o->AddComponent<PlayRandomClip>();
            for (int i = 0; i < n; ++i) {
                clips.push_back(std::make_unique<engine::AudioClip>());
                play->clips.emplace_back(clips.back().get());
            }
            // Finds the index of the clip now on the source by comparing pointers; -1 means that
            // the source holds none of them.
            auto drawn = [&] {
                for (int i = 0; i < n; ++i)
                    if (source->clip.Get() == play->clips[i].Get()) return i;
                return -1;
            };
            std::vector<int> picks;
            Frames(1);  // starts and plays once
            picks.push_back(drawn());
            while (static_cast<int>(picks.size()) < kPlays) {
                play->Play();
                picks.push_back(drawn());
            }
            runs.push_back(picks);
            engine::DestroyImmediate(o);
        }
        EXPECT_EQ(runs[0], runs[1]) << "the same seed draws the same clips";
        // Replays the seed without a speaker. Equal lists mean that each play takes exactly one
        // draw from 0 to n - 1 and that nothing else draws in between; one extra draw at start
        // would shift the whole list. With one clip each pick is 0, so the lists with two and
        // three clips carry the proof.
        engine::Random::InitState(kSeed);
        std::vector<int> straight;
        for (int i = 0; i < kPlays; ++i) straight.push_back(engine::Random::Range(0, n));
        EXPECT_EQ(runs[0], straight) << "the draws follow the seeded generator, unreseeded";
        for (int i = 0; i < n; ++i)
            EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), i), 0)
                << "clip " << i << " of " << n;
    }
}

}  // namespace
