// The replay recorder's cost: the game scene on its first level filled with 1, 10 and 50 prefab
// ragdolls that never sleep (every pose changes every frame: the recorder's worst case), and a
// recorder of the game's settings capturing every frame beside the engine's own. Prints per
// count the median and 99th-percentile capture time, its share of the frame, the heap allocations
// of the captures once warm, the recorder's fixed memory, the ring bytes in use and the seconds
// the ring holds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/store/Prefs.h"
#include "game/core/GameIdentity.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"

using namespace engine;
using Kestrelan::Tools::GlobalPrefs;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmFrames = 120;      // the fall, and the ring's first fills
constexpr int kMeasuredFrames = 900;  // 15 s: the ring wraps

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void Run(int ragdolls) {
    Engine engine;
    GameBoot::RegisterScenes(engine);
    GlobalPrefs::CurrentLevel(0);
    engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
    engine.StepFrames(2, kFrame);
    auto* lm = engine.Scenes().Active().FindObjectOfType<LevelManager>();
    Level* level = lm ? lm->CurrentLevelInstance() : nullptr;
    SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
    if (!level || !prefab) {
        std::printf("replay bench: the game scene did not load\n");
        return;
    }
    for (auto& r : level->playerRagdolls)
        if (PlayerRagdoll* p = r.Get()) DestroyImmediate(p->Owner());
    level->playerRagdolls.clear();
    level->targetAmount = 0;
    level->jointBreakForce = 1e12f;
    const int side =
        std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(ragdolls)))));
    for (int i = 0; i < ragdolls; ++i) {
        const float x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side - 1)) * 1.4f;
        const float z = static_cast<float>(i / side) * 1.4f;
        SceneObject* clone = Instantiate(prefab, {x, 0.2f * static_cast<float>(i % 3), z},
                                         Quat::Identity(), &level->GetTransform());
        level->AddRagdoll(clone->GetComponent<PlayerRagdoll>());
    }
    ReplayRecorder recorder;  // the engine's settings
    std::vector<double> capture, frame;
    std::uint64_t allocations = 0;
    for (int f = 0; f < kWarmFrames + kMeasuredFrames; ++f) {
        engine.Tick(kFrame);
        const auto& t = engine.LastFrameTimings();
        const AllocationScope scope;
        const auto start = std::chrono::steady_clock::now();
        recorder.Capture(engine.Scenes(), kFrame);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const std::uint64_t allocs = scope.Count();
        if (f < kWarmFrames) continue;
        capture.push_back(ms);
        frame.push_back(t.physicsMs + t.updateMs);
        allocations += allocs;
    }
    const double med = Percentile(capture, 0.5), p99 = Percentile(capture, 0.99);
    const double frameMed = Percentile(frame, 0.5);
    std::printf(
        "ragdolls=%d capture_us_median=%.1f capture_us_p99=%.1f frame_ms_median=%.2f share=%.2f%% "
        "allocs_per_frame=%.2f memory_mb=%.2f ring_used_mb=%.2f window_s=%.1f dropped=%llu\n",
        ragdolls, med * 1000, p99 * 1000, frameMed, 100 * med / std::max(frameMed, 1e-9),
        static_cast<double>(allocations) / kMeasuredFrames, recorder.MemoryBytes() / 1048576.0,
        recorder.UsedBytes() / 1048576.0, recorder.Duration(),
        static_cast<unsigned long long>(recorder.Dropped()));
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "ragdoll-replay-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataDir::SetOverride(dir);
    Prefs::Close();
    RemoteConfig::BossLevel_StartLevel = 100000;
    std::vector<int> counts = {1, 10, 50};
    int ragdolls = 0;
    const engine::CommandLine line{
        "replay",
        "the replay recorder's cost per frame with 1, 10 and 50 ragdolls",
        {engine::NumberFlag("--ragdolls", "N", "measure only this many ragdolls", ragdolls, 1, 1000,
                            "a number of ragdolls")}};
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    if (ragdolls > 0) counts = {ragdolls};
    // Awake bodies only: every pose changes every frame.
    Physics::Settings().allowSleeping = false;
    for (int n : counts) Run(n);
    Prefs::Close();
    DataDir::ClearOverride();
    std::filesystem::remove_all(dir);
    return 0;
}
