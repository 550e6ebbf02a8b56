// Every sound through the real catalogue and the mixer, the one-shot pool, music and the
// settings that silence them.
#include "game/audio_fx/SoundsController.h"

#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/game/audio_fx/AudioFixture.h"

namespace {

using namespace engine;
using testing_support::AudioFixture;

// The fixture owns the catalogue and both clips, and the rows hold plain pointers to those clips.
// Tests start sounds mostly through the static functions, advance the engine and then judge the
// mixed output by its peak, its audible span and the number of voices.
class SoundsControllerTest : public AudioFixture {
protected:
    // A private catalogue of plain tones, so lengths and levels can be read off exactly.
    std::unique_ptr<SoundsData> data = std::make_unique<SoundsData>();
    // Both tones peak at 0.4, so a measured peak shows the volume whichever clip played, while
    // their lengths of 0.5 s and 0.3 s tell them apart.
    AudioClip tone, otherTone;

    SoundsControllerTest() {
        tone.SetSamples(Sine(0.5f, 0.4f, 440), AudioMixer::kSampleRate);
        otherTone.SetSamples(Sine(0.3f, 0.4f, 660), AudioMixer::kSampleRate);
    }
    static std::vector<float> Sine(float seconds, float amplitude, float hz) {
        std::vector<float> s(static_cast<size_t>(seconds * AudioMixer::kSampleRate));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = amplitude *
                   std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / AudioMixer::kSampleRate);
        return s;
    }
    // Fills only the single-sound rows. The controller is given the address of the catalogue, so a
    // test may change the multi-sound rows after this call and the controller sees the change.
    SoundsController* WithRows(std::vector<SoundEffect> rows) {
        data->m_SoundEffectArray = std::move(rows);
        SoundsController* c = MakeController();
        c->SetSoundsData(data.get());
        return c;
    }
};

// Walks the whole enum, so each type is either listed as rowless or has to play audibly at the
// level its row asks for.
TEST_F(SoundsControllerTest, EveryCatalogueRowPlaysAndTheTypesWithoutOneAreSilent) {
    SoundsController* controller = MakeController();
    SoundsData* catalogue = controller->_soundsData();
    ASSERT_NE(catalogue, nullptr) << "the \"Sounds\" asset loads";
    // Nothing in the game owns a chainsaw, a laser, lava or a shredder, so their types have no
    // row; every other type plays its row.
    const std::set<SoundType> rowless = {SoundType::Chainsaw, SoundType::LaserBeam,
                                         SoundType::LaserHit, SoundType::LavaSound,
                                         SoundType::Shredder};
    // Relies on the enum running from 0 without gaps and ending at LavaSound. A type added after
    // LavaSound would not be visited until this bound moves.
    for (int t = 0; t <= static_cast<int>(SoundType::LavaSound); ++t) {
        const auto type = static_cast<SoundType>(t);
        const char* name = engine::EnumNames<SoundType>::names[t];
        AudioClip* clip = controller->GetSoundClip(type);
        // Drops the output of the previous type, so that the peak and span below belong to this
        // one alone.
        device.samples.clear();
        if (rowless.count(type)) {
            EXPECT_EQ(clip, nullptr) << name << " has no row";
            LogCapture log;
            SoundsController::PlaySound(type);
            GetEngine().Advance(0.2);
            EXPECT_EQ(Peak(), 0) << name;
            EXPECT_TRUE(log.Lines().empty())
                << name << ": a type without a row is silent and logs nothing";
            continue;
        }
        ASSERT_NE(clip, nullptr) << name << " has a row";
        ASSERT_GT(clip->length, 0.05f) << name;
        float clipPeak = 0;
        // The loudest sample of the clip, taken without its sign, is the peak expected at volume
        // 1.
        for (float s : clip->Samples()) clipPeak = std::max(clipPeak, std::fabs(s));
        SoundsController::PlaySound(type);
        // Pitch shortens playback: a 2 s clip at pitch 2 lasts 1 s. The extra 0.1 s lets the end
        // of the clip reach the device before anything is measured.
        GetEngine().Advance(clip->length / controller->GetSoundEffectPitch(type) + 0.1);
        EXPECT_NEAR(Peak(), clipPeak * controller->GetSoundEffectVolume(type), 0.03f)
            << name << ": its row's volume";
        EXPECT_LE(Peak(), AudioMixer::kCeiling) << name;
        EXPECT_LT(PinnedShare(), 0.001) << name << " does not clip";
        // The span is measured in output time but the length is that at pitch 1, so a row with a
        // pitch of 2.5 or more would fail here even if it played in full.
        EXPECT_GT(AudibleSpan(), 0.4 * clip->length) << name << " sounds for much of its length";
    }
    for (const MultiSoundEffect& row : catalogue->m_MultiSoundEffectArray)
        for (const auto& clip : row.clip)
            EXPECT_NE(clip.Get(), nullptr) << "every multi-sound clip loads";
}

TEST_F(SoundsControllerTest, RowsGiveClipVolumeAndPitch) {
    // Two rows of a type: the first row's clip, the last row's volume and pitch.
    WithRows({{SoundType::KatanaHit, &tone, 1, 1}, {SoundType::KatanaHit, &otherTone, 0.5f, 2}});
    SoundsController::PlaySound(SoundType::KatanaHit);
    GetEngine().Advance(1);
    // Each mix-up would give another span: 0.5 s with the first row's pitch, 0.15 s with the
    // second row's clip.
    EXPECT_NEAR(AudibleSpan(), 0.25, 0.01) << "the 0.5 s clip at pitch 2 lasts half as long";
    EXPECT_NEAR(Peak(), 0.2f, 0.005f) << "0.4 at volume 0.5";
}

// Follows sources from their first use to their return, then plays steadily to show that returned
// sources are taken again.
TEST_F(SoundsControllerTest, OneShotSourcesAreReusedNotGrownWithoutBound) {
    SoundsController* c = WithRows({{SoundType::GroundHit, &tone, 1, 1}});
    SoundsController::PlaySound(SoundType::GroundHit);
    SoundsController::PlaySound(SoundType::GroundHit);
    EXPECT_EQ(c->OneShotSourceCount(), 2) << "two plays within a clip length use two sources";
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 2);
    // The clip lasts 0.5 s and its source is held 0.5 s longer, so the return is due at 1 s. The
    // checks fall at 0.95 s and 1.05 s, on either side of it.
    GetEngine().Advance(0.95);
    EXPECT_EQ(c->FreeSourceCount(), 0) << "back only 0.5 s after the clip's end";
    GetEngine().Advance(0.1);
    EXPECT_EQ(c->FreeSourceCount(), 2);
    // A returned source must let go of its clip, or an idle source would keep pointing at it.
    for (auto* s : c->Owner()->GetComponentsInChildren<AudioSource>())
        EXPECT_EQ(s->clip.Get(), nullptr);
    // A hit every 0.1 s for ten seconds: each source is busy for 1 s, so about ten are enough.
    for (int i = 0; i < 100; ++i) {
        SoundsController::PlaySound(SoundType::GroundHit);
        GetEngine().Advance(0.1);
    }
    // Ten sources cover the overlap of 1 s divided by 0.1 s, and the other two are slack for frame
    // timing. Without reuse the count would reach 102.
    EXPECT_LE(c->OneShotSourceCount(), 12);
    // A voice lasts only the 0.5 s of the clip, not the full second its source is held, so about
    // five sound at once.
    EXPECT_LE(GetEngine().Audio().VoiceCount(), 6) << "finished voices leave the mixer";
}

TEST_F(SoundsControllerTest, ATwoSecondClipReturnsItsSourceTwoAndAHalfSecondsLater) {
    AudioClip twoSeconds;
    // Only the length is set and no samples are given, so the return has to be timed from the
    // length: 2 s plus 0.5 s, checked at 2.45 s and 2.55 s.
    twoSeconds.length = 2;
    SoundsController* c = WithRows({});
    c->PlaySoundEffect(&twoSeconds, 1, 1);
    GetEngine().Advance(2.45);
    EXPECT_EQ(c->FreeSourceCount(), 0);
    GetEngine().Advance(0.1);
    ASSERT_EQ(c->FreeSourceCount(), 1);
    EXPECT_EQ(c->GetAudioSource()->clip.Get(), nullptr);
}

TEST_F(SoundsControllerTest, SoundOffAtLoadSilencesSoundsAndMusic) {
    // Has to come before WithRows, because the controller must find the setting already off when
    // it is made.
    GlobalPrefs::Sound(0);
    // With the listener muted, the peak would be 0 whatever the flags did, and the test would
    // prove nothing.
    GetEngine().Audio().SetListenerVolume(1);  // only the controller's flags are under test
    AudioSource* sceneMusic = Create("Music")->AddComponent<AudioSource>();
    sceneMusic->clip = &tone;
    SoundsController* c = WithRows({{SoundType::Wind, &tone, 1, 1}});
    c->bg_audioSource = sceneMusic;
    SoundsController::PlaySound(SoundType::Wind);
    SoundsController::PlayMultiSound(SoundType::Wind);
    SoundsController::PlayDelayedSound(SoundType::Wind, 0.1f);
    SoundsController::PlayMusicSound(SoundType::Wind);
    c->PlayMusic();
    // One second also covers the sound delayed by 0.1 s. That one would have ended by 0.6 s, so
    // the recorded peak would reveal it where the voice count no longer could.
    GetEngine().Advance(1);
    EXPECT_EQ(Peak(), 0);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 0);
}

// The game sound state covers effects and music together, while the music state brings back the
// music alone.
TEST_F(SoundsControllerTest, SoundStateSwitchesSilenceTheirPart) {
    SoundsController* c = WithRows({{SoundType::Wind, &tone, 1, 1}});
    SoundsController::SetGameSoundState(false);
    SoundsController::PlaySound(SoundType::Wind);
    SoundsController::PlayMusicSound(SoundType::Wind);
    GetEngine().Advance(0.2);
    EXPECT_EQ(Peak(), 0);
    c->SetMusicState(true);
    SoundsController::PlaySound(SoundType::Wind);
    // A voice is counted as soon as its source plays, so this check and those after it need no
    // frame in between.
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 0) << "sound effects still off";
    SoundsController::PlayMusicSound(SoundType::Wind);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 1) << "music on again";
    // The Sound setting switched off in play mutes short sounds at once.
    SoundsController::SetGameSoundState(true);
    GlobalPrefs::Sound(0);
    SoundsController::PlaySound(SoundType::Wind);
    // The one voice is the music started above: the setting stopped the new effect from adding a
    // second and left the running music alone.
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 1);
}

TEST_F(SoundsControllerTest, MusicLoopsSwitchesAndFadesOut) {
    SoundsController* c =
        WithRows({{SoundType::Wind, &tone, 0.8f, 1}, {SoundType::LavaSound, &otherTone, 0.6f, 1}});
    SoundsController::PlayMusicSound(SoundType::Wind);
    // Two seconds is four times the clip's length, so a clip that did not loop would give a span
    // of only 0.5 s.
    GetEngine().Advance(2);
    AudioSource* music = c->GetMusicAudioSource();
    // GetMusicAudioSource resets the volume to 0.5, as every fetch does; set it back.
    music->volume = 0.8f;
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_GT(AudibleSpan(), 1.95) << "the 0.5 s clip loops without stopping";
    SoundsController::PlayMusicSound(SoundType::LavaSound);
    EXPECT_EQ(music->clip.Get(), &otherTone) << "a new clip replaces the old at once";
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    // Fades over one second. The volume is checked halfway, where it must lie strictly between 0
    // and 0.6, and again at 1.05 s, when the source has stopped.
    SoundsController::StopMusicSound(1);
    GetEngine().Advance(0.5);
    EXPECT_GT(music->volume, 0);
    EXPECT_LT(music->volume, 0.6f);
    GetEngine().Advance(0.55);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->volume, 0);
    device.samples.clear();
    GetEngine().Advance(0.2);
    EXPECT_EQ(Peak(), 0) << "stopped music is silent";
    // The fade left the volume at 0, so playing again must set it from the row or the music would
    // stay silent.
    SoundsController::PlayMusicSound(SoundType::Wind);
    EXPECT_FLOAT_EQ(music->volume, 0.8f) << "plays at its row's volume again";
    EXPECT_EQ(c->Owner()->GetComponentsInChildren<AudioSource>().size(), 1u) << "one music source";
}

// A missing row is treated differently by kind: short sounds ignore it quietly, while music and
// multi sounds log it. None of them may start a voice.
TEST_F(SoundsControllerTest, MissingRowsAndClips) {
    LogCapture log;
    SoundsController* c = WithRows({});
    SoundsController::PlaySound(SoundType::Arrow);
    EXPECT_TRUE(log.Lines().empty()) << "a short sound without a row is silent, and logs nothing";
    // Without a row, volume and pitch fall back to 1, which leaves a clip unchanged.
    EXPECT_EQ(c->GetSoundEffectVolume(SoundType::Arrow), 1);
    EXPECT_EQ(c->GetSoundEffectPitch(SoundType::Arrow), 1);
    SoundsController::PlayMusicSound(SoundType::Arrow);
    EXPECT_TRUE(log.Contains("AudioClip is null"));
    log.Clear();
    SoundsController::PlayMultiSound(SoundType::Arrow);
    EXPECT_TRUE(log.Contains("AudioClip is null")) << "a multi sound without a row";
    log.Clear();
    // The row exists but its clip list is empty, so a random pick would have nothing to choose
    // from.
    data->m_MultiSoundEffectArray = {{SoundType::Arrow, {}}};
    EXPECT_EQ(c->GetMultiSoundClip(SoundType::Arrow), nullptr)
        << "an empty multi row supplies no clip";
    GetEngine().Advance(0.2);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 0);
}

TEST_F(SoundsControllerTest, MultiSoundsPickAClipOfTheRowAtTheSingleRowsLevel) {
    SoundsController* c = WithRows({{SoundType::BoneCrack, &tone, 0.5f, 1}});
    data->m_MultiSoundEffectArray = {{SoundType::BoneCrack, {&tone, &otherTone}}};
    bool seen[2] = {false, false};
    // The pick varies from call to call. If both clips are equally likely, the chance that 40
    // draws miss one of them is about two in a million million.
    for (int i = 0; i < 40; ++i) {
        AudioClip* clip = c->GetMultiSoundClip(SoundType::BoneCrack);
        ASSERT_TRUE(clip == &tone || clip == &otherTone);
        // The comparison serves as the index: 0 for tone, 1 for otherTone.
        seen[clip == &otherTone] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    SoundsController::PlayMultiSound(SoundType::BoneCrack);
    GetEngine().Advance(0.7);
    // The level comes from the single-sound row of the same type: 0.4 times 0.5 is 0.2, whichever
    // clip was picked.
    EXPECT_NEAR(Peak(), 0.2f, 0.005f);
}

TEST_F(SoundsControllerTest, DelayedSoundsWaitGameTime) {
    WithRows({{SoundType::BubblePop, &tone, 1, 1}});
    SoundsController::PlayDelayedSound(SoundType::BubblePop, 0.5f);
    GetEngine().Advance(0.4);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 0);
    // This brings the time to 0.6 s. The sound began at 0.5 s and lasts 0.5 s, so its voice is
    // still there to be counted.
    GetEngine().Advance(0.2);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 1);
}

// No controller is made here, so the static calls have no catalogue to use and must return without
// harm.
TEST_F(SoundsControllerTest, NoControllerNoSound) {
    SoundsController::PlaySound(SoundType::TNT);
    SoundsController::PlayMusicSound(SoundType::TNT);
    GetEngine().Advance(0.2);
    EXPECT_EQ(GetEngine().Audio().VoiceCount(), 0);
}

}  // namespace
