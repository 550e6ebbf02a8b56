// The pile made of the game's own ragdoll prefab (every component of the character), and the
// time the game scene takes to reload with a three-ragdoll level.
#include <algorithm>
#include <filesystem>
#include <vector>
#include <chrono>
#include <cmath>

#include "EngineVariant.h"
#include "assets/AssetDatabase.h"
#include "core/Engine.h"
#include "core/GlobalPrefs.h"
#include "core/Log.h"
#include "physics/components/Collider.h"
#include "physics/components/PhysicsSystem.h"
#include "physics/components/RigidBody.h"
#include "platform/DataDir.h"
#include "ragdoll/PlayerRagdoll.h"
#include "startup/GameBoot.h"
#include "store/Prefs.h"

namespace bench {

using namespace engine;

PileResult RunGame(int ragdolls, const PileSettings& s) {
    Log::SetConsole(false);
    Engine engine;
    engine.Scenes().AddBuildScene("Pile", [](Scene&) { return true; });
    engine.Scenes().LoadSceneNow(0);
    Scene& scene = engine.Scenes().Active();
    SceneObject* ground = scene.CreateObject("Ground");
    ground->SetTag("Ground");
    ground->GetTransform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({100, 2, 100});
    SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
    if (!prefab) return {};
    std::vector<PlayerRagdoll*> all;
    for (int r = 0; r < ragdolls; ++r) {
        const PilePlacement at = PileSlot(static_cast<std::size_t>(r));
        SceneObject* o = Instantiate(prefab, {at.x, at.y, at.z}, Quat::AngleAxis(at.yaw * 57.29578f, {0, 1, 0}));
        auto* p = o->GetComponent<PlayerRagdoll>();
        // Unbreakable, so the pile keeps all its joints as the other variants do.
        p->SetupCharacter(INFINITY, false, 10);
        all.push_back(p);
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < s.steps; ++i) engine.Tick(kStep);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    PileResult result;
    result.msPerStep = ms / s.steps;
    for (PlayerRagdoll* p : all) {
        Transform* hips = p->GetTransform().Find("Armature/Hips");
        result.meanHipHeight += hips ? hips->Position().y : 0;
    }
    result.meanHipHeight /= std::max<std::size_t>(1, all.size());
    return result;
}

double MedianReloadMs(int reloads) {
    Log::SetConsole(false);
    auto dir = std::filesystem::temp_directory_path() / "ragdoll-bench-data";
    std::filesystem::create_directories(dir);
    DataDir::SetOverride(dir);
    Prefs::Close();
    Engine engine;
    GameBoot::RegisterScenes(engine);
    // Level 3 holds three ragdolls and a ledge.
    Kestrelan::Tools::GlobalPrefs::CurrentLevel(2);
    auto& scenes = engine.Scenes();
    scenes.LoadSceneNow(GameBoot::kGameScene);
    engine.Tick(1.0 / 60);
    std::vector<double> times;
    for (int i = 0; i < reloads; ++i) {
        auto start = std::chrono::steady_clock::now();
        scenes.LoadSceneNow(GameBoot::kGameScene);
        engine.Tick(1.0 / 60);  // the new scene starts and clones its level
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    Prefs::Close();
    DataDir::ClearOverride();
    return times[times.size() / 2];
}

}  // namespace bench
