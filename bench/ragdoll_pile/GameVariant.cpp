// The pile made of the game's own ragdoll prefab (every component of the character), and the
// time the game scene and a 50-ragdoll scene take to reload.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "EngineVariant.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/DataDir.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/startup/GameBoot.h"

namespace bench {

using namespace engine;

namespace {

// A ground and `ragdolls` of the game's prefab in the pile's slots, unbreakable so the pile keeps
// all its joints as the other variants do.
std::vector<PlayerRagdoll*> BuildGamePile(Scene& scene, int ragdolls) {
    SceneObject* ground = scene.CreateObject("Ground");
    ground->SetTag("Ground");
    ground->GetTransform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({100, 2, 100});
    std::vector<PlayerRagdoll*> all;
    SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
    if (!prefab) return all;
    for (int r = 0; r < ragdolls; ++r) {
        const PilePlacement at = PileSlot(static_cast<std::size_t>(r));
        SceneObject* o =
            Instantiate(prefab, {at.x, at.y, at.z}, Quat::AngleAxis(at.yaw * 57.29578f, {0, 1, 0}));
        auto* p = o->GetComponent<PlayerRagdoll>();
        p->SetupCharacter(INFINITY, false, 10);
        all.push_back(p);
    }
    return all;
}

class GamePile : public Pile {
public:
    GamePile(int ragdolls, const physics::WorldSettings& settings) {
        Log::SetConsole(false);
        engine_ = std::make_unique<Engine>();
        Physics::Settings() = settings;
        engine_->Scenes().AddBuildScene("Pile", [](Scene&) { return true; });
        engine_->Scenes().LoadSceneNow(0);
        all_ = BuildGamePile(engine_->Scenes().Active(), ragdolls);
    }
    ~GamePile() override {
        engine_.reset();
        Log::SetConsole(true);
    }
    void Step() override { engine_->Tick(kStep); }
    double MeanHipHeight() const override {
        double sum = 0;
        for (PlayerRagdoll* p : all_) {
            Transform* hips = p->GetTransform().Find("Armature/Hips");
            sum += hips ? hips->Position().y : 0;
        }
        return sum / static_cast<double>(std::max<std::size_t>(1, all_.size()));
    }

private:
    std::unique_ptr<Engine> engine_;
    std::vector<PlayerRagdoll*> all_;
};

}  // namespace

std::unique_ptr<Pile> MakeGamePile(int ragdolls, const physics::WorldSettings& settings) {
    return std::make_unique<GamePile>(ragdolls, settings);
}

physics::WorldSettings GameWorldSettings() {
    Log::SetConsole(false);
    Engine engine;
    GameBoot::ApplyWorldSettings(engine);
    Log::SetConsole(true);
    return engine.PhysicsSettings().world;
}

std::vector<double> ReloadMs(int ragdolls, int reloads) {
    Log::SetConsole(false);
    auto dir = std::filesystem::temp_directory_path() / "ragdoll-bench-data";
    std::filesystem::create_directories(dir);
    DataDir::SetOverride(dir);
    Prefs::Close();
    std::vector<double> times;
    {
        Engine engine;
        GameBoot::RegisterScenes(engine);
        auto& scenes = engine.Scenes();
        int index = GameBoot::kGameScene;
        if (ragdolls > 0) {
            // A scene of its own: the game's prefab `ragdolls` times over, lying on a ground.
            index = scenes.AddBuildScene("Pile", [ragdolls](Scene& scene) {
                BuildGamePile(scene, ragdolls);
                return true;
            });
        } else {
            // Level 3 holds three ragdolls and a ledge.
            Kestrelan::Tools::GlobalPrefs::CurrentLevel(2);
        }
        scenes.LoadSceneNow(index);
        engine.Tick(1.0 / 60);
        for (int i = 0; i < reloads; ++i) {
            auto start = std::chrono::steady_clock::now();
            scenes.LoadSceneNow(index);
            engine.Tick(1.0 / 60);  // the new scene starts, its joints are made
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::sort(times.begin(), times.end());
    Prefs::Close();
    DataDir::ClearOverride();
    Log::SetConsole(true);
    return times;
}

}  // namespace bench
