// Sandbox fill benchmark: the sandbox opened in the game scene and filled through its catalogue
// code (SandboxWorld::Spawn, as a tile dropped into the scene) with 100 ragdolls in every skin,
// on a grid over the free level's ground. Prints the physics step and the frame update in
// milliseconds (median and 99th percentile of the timed frames) against the 16.7 ms of a
// 60 Hz frame. `sandbox_fill N` places N ragdolls instead.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/DataDir.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxWorld.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;  // the fall onto the ground and the first tumbles
constexpr int kTimedFrames = 300;

// Works on its own copy, so sorting leaves the caller's samples in frame order. The index is p
// times the size, rounded down: with 300 samples, 0.5 picks index 150 and 0.99 picks index 297,
// leaving two slower frames above it. The clamp keeps p = 1 on the last element.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    int ragdolls = 100;
    const engine::CommandLine line{
        "sandbox_fill",
        "the sandbox filled with ragdolls through its catalogue: physics and update per frame",
        {engine::NumberFlag("--ragdolls", "N", "ragdolls placed (default 100)", ragdolls, 1, 1000,
                            "a number of ragdolls")}};
    // Parsing comes before the temporary folder is touched, so a run that ends here leaves the
    // disk alone.
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    engine::Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "ragdoll-sandbox-fill-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::DataDir::SetOverride(dir);
    engine::Prefs::Close();
    RemoteConfig::BossLevel_StartLevel = 100000;
    int placed = 0, bodies = 0;
    std::vector<double> physics, update, frame;
    {
        // The engine lives only inside this block, so it is gone before the data folder is
        // deleted; the counts and samples are declared outside to outlast it.
        engine::Engine engine;
        GameBoot::RegisterScenes(engine);
        Kestrelan::Tools::GlobalPrefs::CurrentLevel(0);
        engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
        engine.StepFrames(2, kFrame);
        std::string error;
        SandboxWorld* world = Sandbox::Open(engine, error);
        if (!world) {
            std::fprintf(stderr, "sandbox_fill: %s\n", error.c_str());
            return 1;
        }
        engine.StepFrames(1, kFrame);
        std::vector<std::string> skins;
        for (const SandboxEntry& e : world->Catalogue())
            if (e.group == SandboxGroup::Ragdolls) skins.push_back(e.id);
        // Side of the smallest square grid that holds them all: 100 ragdolls give 10, 101 give 11
        // with cells left over.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(ragdolls))));
        for (int i = 0; i < ragdolls; ++i) {
            // Columns are 1.6 apart; with a side of 10, x runs from -8 to 6.4.
            const float x = (static_cast<float>(i % side) - side * 0.5f) * 1.6f;
            const float z = (static_cast<float>(i / side) - side * 0.5f) * 1.6f;
            // Skins are dealt out in turn, and the angle grows by 37 per ragdoll, wrapped at 360,
            // so ragdoll 10 gets 10. Only a positive result counts as placed, so the printed
            // figure can be lower than the number asked for.
            placed += world->Spawn(skins[static_cast<size_t>(i) % skins.size()], {x, 0, z},
                                   static_cast<float>(i * 37 % 360)) > 0;
        }
        // One frame per call, because the timings read below are those of the last frame.
        for (int f = 0; f < kWarmUpFrames + kTimedFrames; ++f) {
            engine.StepFrames(1, kFrame);
            if (f < kWarmUpFrames) continue;
            const auto& t = engine.LastFrameTimings();
            physics.push_back(t.physicsMs);
            update.push_back(t.updateMs);
            // Summed per frame, since medians do not add up: physics 1, 2, 9 with update 5, 1, 2
            // has medians 2 and 2, but the sums 6, 3, 11 have median 6.
            frame.push_back(t.physicsMs + t.updateMs);
        }
        for (engine::RigidBody* rb :
             engine.Scenes().Active().FindObjectsOfType<engine::RigidBody>())
            bodies += rb->IsKinematic() ? 0 : 1;
    }
    engine::Prefs::Close();
    engine::DataDir::ClearOverride();
    std::filesystem::remove_all(dir);
    // The verdict rests on this median alone: a 99th percentile above 16.7 ms can still print
    // "within", and the exit code is 0 either way.
    const double median = Percentile(frame, 0.5);
    std::printf(
        "sandbox_fill ragdolls=%d placed=%d bodies=%d frames=%d physics_ms=%.3f (p99 %.3f) "
        "update_ms=%.3f (p99 %.3f) frame_ms=%.3f (p99 %.3f) budget_ms=16.7 %s\n",
        ragdolls, placed, bodies, kTimedFrames, Percentile(physics, 0.5), Percentile(physics, 0.99),
        Percentile(update, 0.5), Percentile(update, 0.99), median, Percentile(frame, 0.99),
        median < 16.7 ? "within" : "OVER");
    return 0;
}
