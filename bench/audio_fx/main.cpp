// Cost of the sound mixer with 32 voices, of 2000 live particles (simulation plus the renderer's
// draw data), and of the impact sounds while 50 ragdolls fall onto the first level of the game
// scene, per 60 Hz frame, with heap allocations per frame once warm.
//   build/audio_fx [--frames N] [--ragdolls N] [--wav FILE]
// --wav writes the first fall's mix (mono, music stopped) and prints when impacts were heard
// beside the onsets found in the mix, so the two can be checked against each other by ear too.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Wav.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleDrawData.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/store/Prefs.h"
#include "game/audio_fx/ImpactSounds.h"
#include "game/audio_fx/SoundsController.h"
#include "game/audio_fx/SoundsData.h"
#include "game/core/GameIdentity.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

// A double keeps the fraction. Whole milliseconds would turn most of the times measured here into
// 0.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

int BenchMixer(engine::Engine& engine, int frames) {
    auto catalogue = engine.Assets().Data("Sounds");
    // The cast gives null when the asset is of another type, so the check below covers a failed
    // load, a wrong type and an empty catalogue together.
    auto* data = catalogue ? dynamic_cast<SoundsData*>(catalogue.value()) : nullptr;
    if (!data || data->m_SoundEffectArray.empty()) {
        std::fprintf(stderr, "audio_fx: the Sounds catalogue did not load: %s\n",
                     catalogue.error().c_str());
        return 1;
    }
    engine::Scene& scene = engine.Scenes().Active();
    const auto& rows = data->m_SoundEffectArray;
    for (int i = 0; i < 32; ++i) {
        auto* source = scene.CreateObject("Voice")->AddComponent<engine::AudioSource>();
        // The modulo reuses clips when the catalogue has fewer than 32 rows: with 10 rows voice 12
        // plays row 2.
        source->clip = rows[static_cast<size_t>(i) % rows.size()].clip.Get();
        source->loop = true;  // all 32 stay voices for the whole run
        source->volume = 0.8f;
        // Cycles through 0.75, 0.875, 1, 1.125 and 1.25, so most voices run at a rate other than
        // their clip's own.
        source->pitch = 0.75f + 0.5f * static_cast<float>(i % 5) / 4.f;  // resampled, not copied
        // Cycles through -1, 0 and 1: hard left, centre and hard right.
        source->panStereo = static_cast<float>(i % 3) - 1.f;
        source->Play();
    }
    engine::AudioMixer& mixer = engine.Audio();
    for (int i = 0; i < 60; ++i) mixer.Advance(kFrame, 1);  // warm
    // Counts from its construction, so it stands after the warm frames: buffers that grow on first
    // use are not charged to the measured ones.
    const engine::AllocationScope allocations;
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) mixer.Advance(kFrame, 1);
    const double ms = Ms(Clock::now() - start) / frames;
    // At 48 kHz a frame is 48000 / 60 = 800 stereo samples. The share of real time compares the
    // cost with the 16.67 ms a frame lasts: 0.05 ms is 0.30%.
    std::printf(
        "mixer: %d voices, %.4f ms per 60 Hz frame (%d stereo samples), %.2f%% of real time, "
        "%.2f allocations per frame\n",
        mixer.VoiceCount(), ms, engine::AudioMixer::kSampleRate / 60,
        100.0 * ms / (kFrame * 1000.0), static_cast<double>(allocations.Count()) / frames);
    // The voices loop and would not end by themselves, and the particle run uses the same engine
    // and scene, so they are removed here.
    for (auto* s : scene.FindObjectsOfType<engine::AudioSource>())
        engine::DestroyImmediate(s->Owner());
    return 0;
}

int BenchParticles(engine::Engine& engine, int frames) {
    // Four emitters of 500, half smoke (sorted) and half sparks (additive), all full.
    engine::Scene& scene = engine.Scenes().Active();
    std::vector<engine::ParticleSystem*> systems;
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* go = scene.CreateObject("Emitter");
        go->GetTransform().SetPosition({static_cast<float>(i) * 2.f, 1, 0});
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        // The cap decides the load, not the rate: 2000 particles a second fill 500 places in a
        // quarter of a second. With lifetimes around 2 s only about 4 die per frame while the rate
        // could supply 33, so the systems stay full.
        ps->maxParticles = 500;
        ps->looping = true;
        ps->rateOverTime = 2000;
        ps->lifetimeMin = 1.5f;
        ps->lifetimeMax = 2.5f;
        ps->coneAngle = 60;
        ps->gravity = 0.5f;
        ps->drag = 0.3f;
        ps->additive = i % 2 == 1;
        // Fixed seeds, different for each emitter, give every run the same input and keep the four
        // from being copies of each other.
        ps->seed = static_cast<uint32_t>(i + 1);
        ps->Play();
        systems.push_back(ps);
    }
    engine::ParticleDrawData draw;
    const engine::Vec3 eye{3, 3, -10};
    const engine::Quat look = engine::Quat::Euler(10, 0, 0);
    // Two seconds of warm-up, far beyond the quarter second the emitters need to fill. The draw
    // data is built as well, so its buffers have also grown before allocations are counted.
    for (int i = 0; i < 120; ++i) {
        for (auto* ps : systems) ps->Simulate(static_cast<float>(kFrame));
        draw.Build(engine::ParticleSystem::Enabled(), eye, look);
    }
    // Counted before the timed loop, whereas the number of quads printed below comes from the last
    // Build, so the two belong to different frames.
    int live = 0;
    for (auto* ps : systems) live += ps->ParticleCount();
    const engine::AllocationScope allocations;
    double simMs = 0, drawMs = 0;
    for (int i = 0; i < frames; ++i) {
        // The three clock readings share t1, which splits the frame into simulation and draw data
        // without a gap between them.
        const auto t0 = Clock::now();
        for (auto* ps : systems) ps->Simulate(static_cast<float>(kFrame));
        const auto t1 = Clock::now();
        draw.Build(engine::ParticleSystem::Enabled(), eye, look);
        const auto t2 = Clock::now();
        simMs += Ms(t1 - t0);
        drawMs += Ms(t2 - t1);
    }
    std::printf(
        "particles: %d live in %zu systems, update %.4f ms + draw data %.4f ms per frame "
        "(%d quads), %.2f allocations per frame\n",
        live, systems.size(), simMs / frames, drawMs / frames, draw.ParticleCount(),
        static_cast<double>(allocations.Count()) / frames);
    return 0;
}

// Heights of the falling ragdolls' roots: five heights, so landings come in waves and many
// frames hear some.
float DropHeight(int i) {
    // Gives 1, 1.5, 2, 2.5 and 3, repeating every five ragdolls.
    return 1.0f + 0.5f * static_cast<float>(i % 5);
}

// Where the mix rises sharply: the level over 5 ms at least 1.8 times the quietest of the 15 ms
// before it, and holding. Overlapping hits beat against each other, so this is a guide for the
// ear, not a count.
std::vector<double> Onsets(const std::vector<float>& mono) {
    // 48000 / 200 = 240 samples, which is 5 ms.
    const int window = engine::AudioMixer::kSampleRate / 200;
    std::vector<double> level;
    // Only whole windows are measured and a shorter tail is dropped. Input shorter than one window
    // gives no levels and so no onsets.
    for (size_t i = 0; i + static_cast<size_t>(window) <= mono.size();
         i += static_cast<size_t>(window)) {
        double sum = 0;
        for (int k = 0; k < window; ++k) sum += std::fabs(mono[i + static_cast<size_t>(k)]);
        level.push_back(sum / window);
    }
    std::vector<double> out;
    // Starts well before 0 so that the spacing test below cannot reject an onset at the very
    // beginning.
    double lastOnset = -1;
    // Starts at 3 because each window is compared with the three before it, and stops one early
    // because the test also reads the next. Writing i + 1 on the left keeps an empty list from
    // wrapping around.
    for (size_t i = 3; i + 1 < level.size(); ++i) {
        const double quiet = std::min({level[i - 1], level[i - 2], level[i - 3]});
        const double t = static_cast<double>(i) * window / engine::AudioMixer::kSampleRate;
        // With a quietest level of 0.04, a window at 0.08 passes: it is above the 0.05 floor and
        // above 1.8 * 0.04 = 0.072, provided the next window holds at least 0.072. A rise within
        // 40 ms of the last onset counts as part of it.
        if (level[i] > 0.05 && level[i] > 1.8 * quiet && level[i + 1] >= 0.9 * level[i] &&
            t - lastOnset > 0.04) {
            out.push_back(t);
            lastOnset = t;
        }
    }
    return out;
}

int BenchImpacts(int ragdolls, const std::string& wavPath) {
    using namespace engine;
    using Kestrelan::Tools::GlobalPrefs;
    const auto dir = std::filesystem::temp_directory_path() / "ragdoll-audio-fx-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Set before Prefs is closed and the engine is built, so the sound and level settings written
    // below go to the scratch directory. The end of the function undoes this in the opposite
    // order.
    DataDir::SetOverride(dir);
    Prefs::Close();
    RemoteConfig::BossLevel_StartLevel = 100000;
    Engine engine;
    GameBoot::RegisterScenes(engine);
    // These settings are written before the scene loads, so that it comes up with sound on and at
    // the first level.
    GlobalPrefs::Sound(1);
    GlobalPrefs::CurrentLevel(0);
    engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
    engine.StepFrames(2, kFrame);
    Scene& scene = engine.Scenes().Active();
    auto* lm = scene.FindObjectOfType<LevelManager>();
    Level* level = lm ? lm->CurrentLevelInstance() : nullptr;
    SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
    SoundsController* sounds = SoundsController::_soundController();
    ImpactSounds* impacts = sounds ? sounds->GetComponent<ImpactSounds>() : nullptr;
    if (!level || !prefab || !impacts) {
        std::fprintf(stderr,
                     "audio_fx: the game scene has no level, ragdoll prefab or impact sounds\n");
        return 1;
    }
    // The bench calls the impact path itself after each frame, to time it alone; joints that
    // never break keep the death sounds out of it.
    impacts->SetEnabled(false);
    // The level's own ragdolls would add impacts that the ragdoll count does not include. The list
    // is emptied right after, so it keeps no references to destroyed objects.
    for (auto& r : level->playerRagdolls)
        if (PlayerRagdoll* p = r.Get()) DestroyImmediate(p->Owner());
    level->playerRagdolls.clear();
    level->targetAmount = 0;
    level->jointBreakForce = 1e12f;
    // Music would stay in the captured mix and hide the rises that Onsets looks for.
    if (SceneObject* music = scene.Find("Music"))
        if (auto* source = music->GetComponent<AudioSource>()) source->Stop();

    // Round 0 is the warm-up and the one that is captured. The per-frame figures come from the
    // other four, 4 * 240 = 960 frames. A round lasts 4 s, while a free fall from the greatest
    // height takes about 0.78 s.
    constexpr int kRounds = 5;
    constexpr int kFramesPerRound = 240;
    // Declared after the engine, so it is destroyed before it. The mixer must not keep this
    // pointer, which is why the device is reset at the end of round 0.
    CaptureAudioDevice capture;
    std::vector<double> hearMs, mixMs, heardAt;
    std::vector<uint64_t> hearAllocs, mixAllocs, frameAllocs;
    // One 60 Hz frame of interleaved stereo: 800 sample pairs at 48 kHz.
    std::vector<float> scratch(2 * 800);
    int mostVoices = 0, heard = 0, busyFrames = 0;
    float lowestGain = 1;
    double worstMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<SceneObject*> clones;
        for (int i = 0; i < ragdolls; ++i) {
            // A grid ten wide, 1.6 apart in x and 2 in z. The integer division i / 10 picks the
            // row: ragdoll 23 stands at x = (3 - 4.5) * 1.6 = -2.4 and z = (2 - 2) * 2 = 0, at
            // height 2.5.
            const Vec3 at = level->GetTransform().Position() +
                            Vec3{(static_cast<float>(i % 10) - 4.5f) * 1.6f, DropHeight(i),
                                 (static_cast<float>(i / 10) - 2.f) * 2.0f};
            // Tilted every which way, so they land on feet, sides and heads and tumble.
            const Quat tilt = Quat::Euler(static_cast<float>((i * 53) % 60 - 30),
                                          static_cast<float>((i * 71) % 360),
                                          static_cast<float>((i * 29) % 60 - 30));
            // Position and tilt depend on the index alone, so each round starts from the same
            // poses: ragdoll 7 gets angles of -19, 137 and -7 degrees. The clones are also kept in
            // a list of their own, because the level's list is cleared before they are destroyed.
            SceneObject* clone = Instantiate(prefab, at, tilt, &level->GetTransform());
            level->AddRagdoll(clone->GetComponent<PlayerRagdoll>());
            clones.push_back(clone);
        }
        if (round == 0 && !wavPath.empty()) engine.Audio().SetDevice(&capture);
        // ImpactsPlayed is a running total that is not reset between rounds, so a round's share is
        // the difference from this value.
        const int before = impacts->ImpactsPlayed();
        for (int f = 0; f < kFramesPerRound; ++f) {
            engine.StepFrames(1, kFrame);
            const bool warm = round > 0;
            // Read before Hear is called below. As the component is disabled, the whole-frame
            // figure leaves out the impact path, which is counted separately.
            if (warm) frameAllocs.push_back(engine.LastFrameTimings().allocations);
            const int was = impacts->ImpactsPlayed();
            const AllocationScope hearScope;
            const auto t0 = Clock::now();
            impacts->Hear();
            const auto t1 = Clock::now();
            // Read at once, because the scope stays open until the end of the iteration and would
            // go on to count the mixing and the vectors that grow below.
            const uint64_t hearCount = hearScope.Count();
            // The frame's mix once more with time held (nothing moves on), to time and count the
            // mixer with whatever impact voices play now.
            const AllocationScope mixScope;
            const auto t2 = Clock::now();
            engine.Audio().Render(scratch.data(), static_cast<int>(scratch.size() / 2), 0);
            const auto t3 = Clock::now();
            const uint64_t mixCount = mixScope.Count();
            // Stores one entry per impact, so three in frame 47 give 0.783 three times. Only round
            // 0 is noted because only that round is captured, and these times are printed beside
            // its onsets.
            if (round == 0 && impacts->ImpactsPlayed() > was)
                for (int k = was; k < impacts->ImpactsPlayed(); ++k) heardAt.push_back(f * kFrame);
            // The peak voice count and the lowest gain cover all five rounds, as they stand before
            // the line that skips the warm-up.
            mostVoices = std::max(mostVoices, engine.Audio().VoiceCount());
            lowestGain = std::min(lowestGain, engine.Audio().LimiterGain());
            if (!warm) continue;
            hearMs.push_back(Ms(t1 - t0));
            mixMs.push_back(Ms(t3 - t2));
            hearAllocs.push_back(hearCount);
            mixAllocs.push_back(mixCount);
            worstMs = std::max(worstMs, Ms(t1 - t0));
            // Adds 1 for a frame with at least one impact, however many there were, and for warm
            // rounds only. `heard` below includes round 0, which is why it is divided by kRounds
            // when printed.
            busyFrames += impacts->ImpactsPlayed() > was;
        }
        heard += impacts->ImpactsPlayed() - before;
        // Detached before the clean-up and the 30 frames after it, so the capture holds the fall
        // alone.
        if (round == 0 && !wavPath.empty()) engine.Audio().SetDevice(nullptr);
        // The level lets go of the ragdolls before they are destroyed, so its list does not refer
        // to dead objects while the next frames run.
        level->playerRagdolls.clear();
        for (SceneObject* c : clones) DestroyImmediate(c);
        engine.StepFrames(30, kFrame);  // the last voices ring out between rounds
    }
    // Generic because it averages both the times, which are doubles, and the allocation counts,
    // which are integers. An empty list gives 0 instead of a division by zero.
    auto mean = [](const auto& v) {
        double sum = 0;
        for (auto x : v) sum += static_cast<double>(x);
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    auto most = [](const auto& v) {
        return v.empty() ? 0.0 : static_cast<double>(*std::max_element(v.begin(), v.end()));
    };
    std::printf(
        "impacts: %d ragdolls falling onto level 1, %d frames x %d warm rounds: impact path %.4f "
        "ms per "
        "frame (worst %.4f ms), %.2f allocations per frame (most %.0f); %d impacts heard, %.1f per "
        "fall, "
        "in %d frames; at most %d voices, the limiter's gain at least %.2f\n",
        ragdolls, kFramesPerRound, kRounds - 1, mean(hearMs), worstMs, mean(hearAllocs),
        most(hearAllocs), heard, static_cast<double>(heard) / kRounds, busyFrames, mostVoices,
        static_cast<double>(lowestGain));
    std::printf(
        "impacts: mixer with those voices %.4f ms per frame, %.2f allocations per frame (most "
        "%.0f); whole "
        "frame %.2f allocations per frame (physics, 50 ragdolls)\n",
        mean(mixMs), mean(mixAllocs), most(mixAllocs), mean(frameAllocs));
    if (!wavPath.empty()) {
        std::vector<float> mono(capture.samples.size() / 2);
        // Averages the left and right sample of each pair. The factor 0.5 keeps the mono signal
        // within the range of the stereo one.
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = 0.5f * (capture.samples[2 * i] + capture.samples[2 * i + 1]);
        auto ok = WriteWav(wavPath, {mono, AudioMixer::kSampleRate});
        if (!ok) {
            std::fprintf(stderr, "audio_fx: %s\n", ok.error().c_str());
            return 1;
        }
        std::printf("impacts: the first fall's mix is in %s (%.2f s)\n", wavPath.c_str(),
                    static_cast<double>(mono.size()) / AudioMixer::kSampleRate);
        std::printf("impacts: a fall from the five heights takes");
        // Time of a free fall from height h, sqrt(2h / g): 0.45, 0.55, 0.64, 0.71 and 0.78 s.
        // Landings listed after it should cluster a little before these, since limbs hang below
        // the root.
        for (int h = 0; h < 5; ++h) std::printf(" %.2f", std::sqrt(2 * DropHeight(h) / 9.81));
        std::printf(" s (less for what hangs lower); impact voices start at");
        for (double t : heardAt) std::printf(" %.2f", t);
        std::printf("\nimpacts: the mix rises at");
        for (double t : Onsets(mono)) std::printf(" %.2f", t);
        std::printf("\n");
    }
    // Prefs is closed while the override still stands and before its directory is deleted, so
    // nothing is left open on the scratch files.
    Prefs::Close();
    DataDir::ClearOverride();
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    int frames = 600;
    int ragdolls = 50;
    std::string wav;
    const engine::CommandLine line{
        "audio_fx",
        "the mixer's cost, the particles' and the impact sounds of falling ragdolls",
        {engine::NumberFlag("--frames", "N", "frames to mix (default 600)", frames, 1, 1000000,
                            "a number of frames"),
         engine::NumberFlag("--ragdolls", "N", "ragdolls falling in the impact run (default 50)",
                            ragdolls, 1, 500, "a number of ragdolls"),
         engine::TextFlag("--wav", "FILE", "also write the impact run's mix as a WAV file", wav)}};
    // The flags write straight into the variables above, so nothing may read those before this
    // line. A returned code ends the run here.
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    engine::Log::SetConsole(false);
    {
        // The block destroys this engine before BenchImpacts builds its own, so two engines are
        // never alive at once.
        engine::Engine engine;
        if (int code = BenchMixer(engine, frames)) return code;
        if (int code = BenchParticles(engine, frames)) return code;
    }
    return BenchImpacts(ragdolls, wav);
}
