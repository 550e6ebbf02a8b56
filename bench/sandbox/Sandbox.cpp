// The sandbox as the game runs it: the game scene on its first level, filled with clones of the
// ragdoll prefab that the level configures, and weapons dropped through the same hub event a tap
// raises, so every weapon, ragdoll and level component does its work.
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "AllocTrace.h"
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

namespace {

class GameSandbox : public Pile {
public:
    GameSandbox(int ragdolls, int threads) {
        Log::SetConsole(false);
        dir_ = std::filesystem::temp_directory_path() / "ragdoll-sandbox-bench";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        DataDir::SetOverride(dir_);
        Prefs::Close();
        RemoteConfig::BossLevel_StartLevel = 100000;
        engine_ = std::make_unique<Engine>();
        GameBoot::RegisterScenes(*engine_);
        // Awake bodies only: the figures must not depend on how soon things fall asleep. The
        // setting belongs to this engine, so it is made after the game's own tuning.
        Physics::Settings().allowSleeping = false;
        Physics::Settings().threads = threads;
        // The threads themselves, at every count (by default a world this small keeps to one).
        Physics::Settings().threadedAwakeBodies = 0;
        GlobalPrefs::CurrentLevel(0);
        engine_->Scenes().LoadSceneNow(GameBoot::kGameScene);
        engine_->StepFrames(2, kStep);
        auto* lm = engine_->Scenes().Active().FindObjectOfType<LevelManager>();
        Level* level = lm ? lm->CurrentLevelInstance() : nullptr;
        SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
        if (!level || !prefab) return;

        // The level's own ragdolls make way for the grid; joints that never break keep every
        // ragdoll in the world for the whole measurement.
        for (auto& r : level->playerRagdolls)
            if (PlayerRagdoll* p = r.Get()) DestroyImmediate(p->Owner());
        level->playerRagdolls.clear();
        level->targetAmount = 0;
        level->jointBreakForce = 1e12f;
        for (int i = 0; i < ragdolls; ++i) {
            const Slot s = SlotOf(static_cast<std::size_t>(i), static_cast<std::size_t>(ragdolls));
            SceneObject* clone =
                Instantiate(prefab, {s.x, 0, s.z}, Quat::Identity(), &level->GetTransform());
            level->AddRagdoll(clone->GetComponent<PlayerRagdoll>());
            hips_.emplace_back(clone->GetTransform().Find("Armature/Hips"));
        }
    }
    ~GameSandbox() override {
        engine_.reset();
        Prefs::Close();
        DataDir::ClearOverride();
        std::filesystem::remove_all(dir_);
        Log::SetConsole(true);
    }

    double Step() override {
        if (hips_.empty()) return 0;
        if (step_++ % kDropEvery == 0) {
            static constexpr WeaponType kKinds[] = {WeaponType::Katana, WeaponType::Shuriken,
                                                    WeaponType::TNT};
            GlobalPrefs::SetWeaponCount(5);
            const int d = drops_++;
            if (Transform* t = hips_[DropTarget(d, hips_.size())].Get())
                EventManager::DoFireOnSpawnWeapon(kKinds[d % 3],
                                                  t->Position() + Vec3{0, kDropHeight, 0});
        }
        const auto start = std::chrono::steady_clock::now();
        const bool trace = AllocationTracing();
        if (trace) {
            TraceNextFrame();
            TraceAllocations(true);
        }
        engine_->Tick(kStep);
        if (trace) TraceAllocations(false);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const auto& timing = engine_->LastFrameTimings();
        last_ = {timing.physicsMs, timing.allocations};
        return ms;
    }
    StepInfo LastStep() const override { return last_; }
    int Bodies() const override {
        int n = 0;
        for (RigidBody* rb : engine_->Scenes().Active().FindObjectsOfType<RigidBody>())
            if (!rb->IsKinematic()) ++n;
        return n;
    }
    double MeanHipHeight() const override {
        double sum = 0;
        for (auto& h : hips_)
            if (Transform* t = h.Get()) sum += t->Position().y;
        return hips_.empty() ? 0 : sum / static_cast<double>(hips_.size());
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    std::vector<Ref<Transform>> hips_;
    int step_ = 0;
    int drops_ = 0;
    StepInfo last_;
};

}  // namespace

std::unique_ptr<Pile> MakeGameSandbox(int ragdolls, int threads) {
    return std::make_unique<GameSandbox>(ragdolls, threads);
}

}  // namespace sandbox
