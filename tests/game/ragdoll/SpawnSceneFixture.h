#pragma once
// The game scene playing a chosen level, driven through the real input path: presses on the
// HUD's buttons, taps on the world, and a scripted answer for rewarded adverts.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/RewardedAd.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "tests/game/ragdoll/RagdollFixture.h"
#include "tests/support/GameSceneFixture.h"

namespace ragdoll_test {

class SpawnSceneFixture : public RagdollFixture {
protected:
    ~SpawnSceneFixture() override {
        ShutDown();
        RemoteConfig::BossLevel_StartLevel = savedBossStart_;
        RemoteConfig::enableRagdollTapToSpawn = savedTapStart_;
        RemoteConfig::enableRainOfRagdoll = savedRainStart_;
        RemoteConfig::enableWeapons = savedWeaponsStart_;
        engine::Prefs::DeleteAll();
    }

    /// Fresh store, the features' start levels, then the game scene at stored level `level`.
    void LoadLevel(int level, int tapStart = 1200, int rainStart = 1000, int weaponsStart = 1) {
        testing_support::FreshGameStore(level);
        RemoteConfig::enableRagdollTapToSpawn = tapStart;
        RemoteConfig::enableRainOfRagdoll = rainStart;
        RemoteConfig::enableWeapons = weaponsStart;
        Reload();
    }
    /// Loads the game scene again with the store as it is.
    void Reload() {
        level = testing_support::StartGameScene(GetEngine());
        camera = engine::Camera::Main();
    }

    engine::SceneObject* Find(std::string_view path) {
        for (engine::SceneObject* root : ActiveScene().Roots()) {
            if (root->Name() == path) return root;
            const std::string prefix = root->Name() + "/";
            if (path.starts_with(prefix))
                if (engine::Transform* t = root->GetTransform().Find(path.substr(prefix.size())))
                    return t->Owner();
        }
        return nullptr;
    }
    engine::Vec2 ScreenOf(engine::Vec3 world) const {
        const engine::Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// A press and release at `screen`, a frame each.
    void Tap(engine::Vec2 screen) {
        GetEngine().GetInput().InjectPointerDown(screen);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(screen);
        Frames(1);
    }
    /// A tap in the middle of the widget at `path` (it must be showing).
    void Press(std::string_view path) {
        engine::SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is hidden";
        auto* rect = o->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        Tap(rect->ScreenRect().Center());
    }
    /// Rewarded adverts answer `rewarded` from now on, and the placements asked are recorded.
    void ScriptAds(bool rewarded) {
        ads_.reset();
        ads_.emplace([this, rewarded](const std::string& placement, std::function<void(bool)> cb) {
            adPlacements.push_back(placement);
            if (cb) cb(rewarded);
        });
    }
    /// Real seconds (and the same game time) pass at 60 frames per second.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    Level* level = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<std::string> adPlacements;

private:
    std::optional<RewardedAd::Scripted> ads_;
    int savedBossStart_ = RemoteConfig::BossLevel_StartLevel;
    int savedTapStart_ = RemoteConfig::enableRagdollTapToSpawn;
    int savedRainStart_ = RemoteConfig::enableRainOfRagdoll;
    int savedWeaponsStart_ = RemoteConfig::enableWeapons;
};

}  // namespace ragdoll_test
