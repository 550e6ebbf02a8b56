// Cost of the sound mixer with 32 voices and of 2000 live particles (simulation plus the
// renderer's draw data), per 60 Hz frame, with heap allocations per frame once warm.
//   build/audio_fx [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/audio_fx/SoundsData.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleDrawData.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int BenchMixer(engine::Engine& engine, int frames) {
    auto catalogue = engine.Assets().Data("Sounds");
    auto* data = catalogue ? dynamic_cast<SoundsData*>(catalogue.value()) : nullptr;
    if (!data || data->m_SoundEffectArray.empty()) {
        std::fprintf(stderr, "audio_fx: the Sounds catalogue did not load: %s\n", catalogue.error().c_str());
        return 1;
    }
    engine::Scene& scene = engine.Scenes().Active();
    const auto& rows = data->m_SoundEffectArray;
    for (int i = 0; i < 32; ++i) {
        auto* source = scene.CreateObject("Voice")->AddComponent<engine::AudioSource>();
        source->clip = rows[static_cast<size_t>(i) % rows.size()].clip.Get();
        source->loop = true;  // all 32 stay voices for the whole run
        source->volume = 0.8f;
        source->pitch = 0.75f + 0.5f * static_cast<float>(i % 5) / 4.f;  // resampled, not copied
        source->panStereo = static_cast<float>(i % 3) - 1.f;
        source->Play();
    }
    engine::AudioMixer& mixer = engine.Audio();
    for (int i = 0; i < 60; ++i) mixer.Advance(kFrame, 1);  // warm
    const engine::AllocationScope allocations;
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) mixer.Advance(kFrame, 1);
    const double ms = Ms(Clock::now() - start) / frames;
    std::printf("mixer: %d voices, %.4f ms per 60 Hz frame (%d stereo samples), %.2f%% of real time, "
                "%.2f allocations per frame\n",
                mixer.VoiceCount(), ms, engine::AudioMixer::kSampleRate / 60, 100.0 * ms / (kFrame * 1000.0),
                static_cast<double>(allocations.Count()) / frames);
    for (auto* s : scene.FindObjectsOfType<engine::AudioSource>()) engine::DestroyImmediate(s->Owner());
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
        ps->maxParticles = 500;
        ps->looping = true;
        ps->rateOverTime = 2000;
        ps->lifetimeMin = 1.5f;
        ps->lifetimeMax = 2.5f;
        ps->coneAngle = 60;
        ps->gravity = 0.5f;
        ps->drag = 0.3f;
        ps->additive = i % 2 == 1;
        ps->seed = static_cast<uint32_t>(i + 1);
        ps->Play();
        systems.push_back(ps);
    }
    engine::ParticleDrawData draw;
    const engine::Vec3 eye{3, 3, -10};
    const engine::Quat look = engine::Quat::Euler(10, 0, 0);
    for (int i = 0; i < 120; ++i) {
        for (auto* ps : systems) ps->Simulate(static_cast<float>(kFrame));
        draw.Build(engine::ParticleSystem::Enabled(), eye, look);
    }
    int live = 0;
    for (auto* ps : systems) live += ps->ParticleCount();
    const engine::AllocationScope allocations;
    double simMs = 0, drawMs = 0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        for (auto* ps : systems) ps->Simulate(static_cast<float>(kFrame));
        const auto t1 = Clock::now();
        draw.Build(engine::ParticleSystem::Enabled(), eye, look);
        const auto t2 = Clock::now();
        simMs += Ms(t1 - t0);
        drawMs += Ms(t2 - t1);
    }
    std::printf("particles: %d live in %zu systems, update %.4f ms + draw data %.4f ms per frame "
                "(%d quads), %.2f allocations per frame\n",
                live, systems.size(), simMs / frames, drawMs / frames, draw.ParticleCount(),
                static_cast<double>(allocations.Count()) / frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    engine::Log::SetConsole(false);
    engine::Engine engine;
    if (int code = BenchMixer(engine, frames)) return code;
    return BenchParticles(engine, frames);
}
