// The sandbox as the game runs it: the game scene on its first level, filled with clones of the
// ragdoll prefab that the level configures, and weapons dropped through the same hub event a tap
// raises, so every weapon, ragdoll and level component does its work.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "Measure.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/DataDir.h"
#include "engine/store/Prefs.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"

namespace sandbox {

using namespace engine;
using Kestrelan::Tools::GlobalPrefs;

Result RunSandbox(int ragdolls, int threads) {
    Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "ragdoll-sandbox-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataDir::SetOverride(dir);
    Prefs::Close();
    RemoteConfig::BossLevel_StartLevel = 100000;
    Result result;
    {
        Engine engine;
        GameBoot::RegisterScenes(engine);
        // Awake bodies only: the figures must not depend on how soon things fall asleep. The
        // setting belongs to this engine, so it is made after the game's own tuning.
        Physics::Settings().allowSleeping = false;
        Physics::Settings().threads = threads;
        GlobalPrefs::CurrentLevel(0);
        engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
        engine.StepFrames(2, kStep);
        auto* lm = engine.Scenes().Active().FindObjectOfType<LevelManager>();
        Level* level = lm ? lm->CurrentLevelInstance() : nullptr;
        SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
        if (!level || !prefab) return result;

        // The level's own ragdolls make way for the grid; joints that never break keep every
        // ragdoll in the world for the whole measurement.
        for (auto& r : level->playerRagdolls)
            if (PlayerRagdoll* p = r.Get()) DestroyImmediate(p->Owner());
        level->playerRagdolls.clear();
        level->targetAmount = 0;
        level->jointBreakForce = 1e12f;
        std::vector<Ref<Transform>> hips;
        for (int i = 0; i < ragdolls; ++i) {
            const Slot s = SlotOf(static_cast<std::size_t>(i), static_cast<std::size_t>(ragdolls));
            SceneObject* clone =
                Instantiate(prefab, {s.x, 0, s.z}, Quat::Identity(), &level->GetTransform());
            auto* p = clone->GetComponent<PlayerRagdoll>();
            level->AddRagdoll(p);
            hips.emplace_back(clone->GetTransform().Find("Armature/Hips"));
        }

        const WeaponType kinds[] = {WeaponType::Katana, WeaponType::Shuriken, WeaponType::TNT};
        std::vector<double> physics, update, total;
        int drops = 0;
        for (int step = 0; step < kWarmUpSteps + kSteps; ++step) {
            if (step % kDropEvery == 0) {
                GlobalPrefs::SetWeaponCount(5);
                const int d = drops++;
                if (Transform* t = hips[DropTarget(d, hips.size())].Get())
                    EventManager::DoFireOnSpawnWeapon(kinds[d % 3],
                                                      t->Position() + Vec3{0, kDropHeight, 0});
            }
            engine.StepFrames(1, kStep);
            if (step < kWarmUpSteps) continue;
            const auto& timing = engine.LastFrameTimings();
            physics.push_back(timing.physicsMs);
            update.push_back(timing.updateMs);
            total.push_back(timing.physicsMs + timing.updateMs);
        }
        result.physicsMsPerStep = Median(physics);
        result.updateMsPerFrame = Median(update);
        double sum = 0;
        for (double t : total) sum += t;
        result.meanMsPerFrame = sum / static_cast<double>(total.size());
        double hipSum = 0;
        for (auto& h : hips)
            if (Transform* t = h.Get()) hipSum += t->Position().y;
        result.meanHipHeight = hipSum / static_cast<double>(hips.size());
        for (RigidBody* rb : engine.Scenes().Active().FindObjectsOfType<RigidBody>())
            if (!rb->IsKinematic()) ++result.bodies;
    }
    Prefs::Close();
    DataDir::ClearOverride();
    std::filesystem::remove_all(dir);
    return result;
}

}  // namespace sandbox
