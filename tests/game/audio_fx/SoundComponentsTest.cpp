// The two components that play sounds without code: SoundPlayer and PlaySfxOnTrigger.
#include <memory>

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/scene/SceneObject.h"
#include "game/audio_fx/PlaySfxOnTrigger.h"
#include "game/audio_fx/SoundPlayer.h"
#include "services/haptics/Haptics.h"
#include "tests/game/audio_fx/AudioFixture.h"

namespace {

using namespace engine;

// Replaces the controller's catalogue with two entries sharing one 0.2 s clip, so the tests know
// exactly which sounds exist and how long they last.
class SoundComponentsTest : public testing_support::AudioFixture {
protected:
    std::unique_ptr<SoundsData> data = std::make_unique<SoundsData>();
    AudioClip clip;
    SoundsController* controller = nullptr;
    SoundComponentsTest() {
        clip.length = 0.2f;
        data->m_SoundEffectArray = {{SoundType::Arrow, &clip, 1, 1},
                                    {SoundType::Wind, &clip, 0.4f, 1}};
        controller = MakeController();
        controller->SetSoundsData(data.get());
    }
};

TEST_F(SoundComponentsTest, SoundPlayerPlaysOnDemandWithATickAndLoopsFromTheStart) {
    services::HapticsRecorder haptics;
    services::ScopedHapticsDevice attach(&haptics);
    auto* player = Create("Bell")->AddComponent<SoundPlayer>();
    player->soundType = SoundType::Arrow;
    // Called directly, with no frame run first: the voice and the haptic must both come from this
    // call.
    player->PlaySound();
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 1);
    ASSERT_EQ(haptics.played.size(), 1u);
    EXPECT_EQ(haptics.played[0].kind, services::HapticFeedback::Selection);

    auto* loop = Create("Breeze")->AddComponent<SoundPlayer>();
    loop->soundType = SoundType::Wind;
    // Set before the first frame, which is when the player starts and begins its loop on the music
    // source.
    loop->ContinousSoundPlayOnStart = true;
    Frames(1);
    AudioSource* music = controller->GetMusicAudioSource();
    EXPECT_EQ(music->clip.Get(), &clip);
    EXPECT_TRUE(music->IsPlaying());
    // One second is five times the clip's 0.2 s, so a source that is still playing must be
    // looping.
    GetEngine().Advance(1);
    EXPECT_TRUE(music->IsPlaying()) << "looping";
}

TEST_F(SoundComponentsTest, TriggerPlaysForLimbsAfterItsDelay) {
    auto* trigger = Create("Spikes")->AddComponent<PlaySfxOnTrigger>();
    trigger->soundType = SoundType::Arrow;
    trigger->delay = 0.5f;
    SceneObject* limb = Create("Limb");
    auto* limbCollider = limb->AddComponent<SphereCollider>();
    // The joint is what sets the limb apart; the rock has a collider alone.
    limb->AddComponent<ConfigurableJoint>();
    auto* rock = Create("Rock")->AddComponent<SphereCollider>();
    // Counts the one-shot sources in use, as all sources minus the free ones.
    auto played = [this] {
        return controller->OneShotSourceCount() - controller->FreeSourceCount();
    };

    // Gets past the 0.5 s delay first, so the rock's silence is due to what it is and not to the
    // timing.
    Frames(1, 0.6);
    trigger->OnTriggerEnter(rock);
    EXPECT_EQ(played(), 0) << "not a limb";
    trigger->OnTriggerEnter(limbCollider);
    trigger->OnTriggerEnter(limbCollider);
    EXPECT_EQ(played(), 2) << "every limb entering before the next frame plays";
    Frames(1, 0.3);
    trigger->OnTriggerEnter(limbCollider);
    EXPECT_EQ(played(), 2) << "0.3 s after the last play: silent";
    // 0.3 + 0.3 = 0.6 s since the last play exceeds 0.5 s. The silent entry halfway must not
    // restart the wait, or only 0.3 s would have passed.
    Frames(1, 0.3);
    trigger->OnTriggerEnter(limbCollider);
    EXPECT_EQ(played(), 3) << "0.6 s after: plays";
}

}  // namespace
