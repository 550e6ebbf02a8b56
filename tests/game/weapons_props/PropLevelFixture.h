#pragma once
// The real game scene playing one level of the loop (normal or boss), with helpers to find
// the level's objects, press on the screen, drag a body and count ragdoll deaths.
#include <string_view>

#include "../ragdoll/RagdollFixture.h"
#include "core/GlobalPrefs.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "startup/GameBoot.h"
#include "startup/RemoteConfig.h"
#include "store/Prefs.h"

namespace props_test {

class PropLevelFixture : public ragdoll_test::RagdollFixture {
protected:
    ~PropLevelFixture() override {
        ShutDown();
        RemoteConfig::BossLevel_StartLevel = 5;
        Kestrelan::Tools::GlobalPrefs::isBossLevelRestarted = false;
        engine::Prefs::DeleteAll();
    }

    /// Loads the game scene on normal level `index` (0-based) or boss level `index`.
    bool LoadLevel(int index, bool boss = false) {
        engine::Prefs::DeleteAll();
        if (boss) {
            RemoteConfig::BossLevel_StartLevel = 1;
            Kestrelan::Tools::GlobalPrefs::CurrentBossLevel(index);
        } else {
            RemoteConfig::BossLevel_StartLevel = 100000;
            Kestrelan::Tools::GlobalPrefs::CurrentLevel(index);
        }
        GameBoot::RegisterScenes(GetEngine());
        GetEngine().Scenes().LoadSceneNow(GameBoot::kGameScene);
        Frames(2);
        manager = ActiveScene().FindObjectOfType<LevelManager>();
        level = manager ? manager->CurrentLevelInstance() : nullptr;
        camera = engine::Camera::Main();
        return level != nullptr;
    }
    /// Loads the normal level whose template is called `name`.
    bool LoadLevelNamed(std::string_view name) {
        for (int i = 0; i < 64; ++i) {
            if (!LoadLevel(i)) return false;
            if (manager->levels[manager->levelIndex].Get()->Owner()->Name() == name) return true;
            if (i + 1 >= static_cast<int>(manager->levels.size())) break;
        }
        return false;
    }
    engine::SceneObject* Find(std::string_view path) const {
        engine::Transform* t = level ? level->GetTransform().Find(path) : nullptr;
        return t ? t->Owner() : nullptr;
    }
    template <class T>
    T* FindComponent(std::string_view path) const {
        engine::SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    engine::Vec2 ScreenOf(engine::Vec3 world) const {
        engine::Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// Presses on `world`, moves the finger to `to` over `frames` frames, holds, and lets go.
    void Drag(engine::Vec3 world, engine::Vec3 to, int frames = 40, int hold = 20) {
        engine::Vec2 from = ScreenOf(world);
        engine::Vec2 end = ScreenOf(to);
        GetEngine().GetInput().InjectPointerDown(from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            GetEngine().GetInput().InjectPointerMove(from + (end - from) * (static_cast<float>(i) / frames));
            Frames(1);
        }
        Frames(hold);
        GetEngine().GetInput().InjectPointerUp(end);
        Frames(1);
    }
    int LivingRagdolls() const {
        int n = 0;
        for (auto& r : level->playerRagdolls)
            if (r && !r->isDead) ++n;
        return n;
    }

    LevelManager* manager = nullptr;
    Level* level = nullptr;
    engine::Camera* camera = nullptr;
};

}  // namespace props_test
