#pragma once
// The real game scene playing one level of the loop (normal or boss), with helpers to find
// the level's objects, press on the screen, drag a body and count ragdoll deaths.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/DragRigidbodyBetter.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "tests/game/ragdoll/RagdollFixture.h"
#include "tests/support/GameSceneFixture.h"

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
        level = testing_support::StartGameScene(GetEngine());
        manager = ActiveScene().FindObjectOfType<LevelManager>();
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
    /// Presses on the body at `world`, turns the scroll wheel so that the grab depth matches
    /// `to`, lifts it by `lift` metres, carries it over `to` and lowers it there over `frames`
    /// frames, holds for `hold` frames and lets go: how a player carries a ragdoll over things.
    void Drag(engine::Vec3 world, engine::Vec3 to, int frames = 60, int hold = 30,
              float lift = 1.0f, const std::function<void()>& eachFrame = {}) {
        GetEngine().GetInput().InjectPointerDown(ScreenOf(world));
        Frames(1);
        const engine::Vec3 eye = camera->GetTransform().Position();
        const float notches = DragRigidbodyBetter::NotchesFor(engine::Distance(to, eye) -
                                                              engine::Distance(world, eye));
        if (std::fabs(notches) > 0.01f) {
            GetEngine().GetInput().InjectScroll(notches);
            Frames(1);
        }
        const float top = std::max(world.y, to.y) + lift;
        const engine::Vec3 points[] = {world, {world.x, top, world.z}, {to.x, top, to.z}, to};
        const int per = std::max(1, frames / 3);
        for (int leg = 0; leg < 3; ++leg)
            for (int i = 1; i <= per; ++i) {
                const float f = static_cast<float>(i) / per;
                GetEngine().GetInput().InjectPointerMove(
                    ScreenOf(engine::Lerp(points[leg], points[leg + 1], f)));
                Frames(1);
                if (eachFrame) eachFrame();
            }
        for (int i = 0; i < hold; ++i) {
            Frames(1);
            if (eachFrame) eachFrame();
        }
        GetEngine().GetInput().InjectPointerUp(ScreenOf(to));
        Frames(1);
    }
    /// Drag, but holds at `to` until `done` holds (at most `maxHold` frames); true when it did.
    bool Carry(engine::Vec3 world, engine::Vec3 to, const std::function<bool()>& done,
               int maxHold = 300, float lift = 1.0f, int frames = 60) {
        bool reached = false;
        int held = 0;
        GetEngine().GetInput().InjectPointerDown(ScreenOf(world));
        Frames(1);
        const engine::Vec3 eye = camera->GetTransform().Position();
        const float notches = DragRigidbodyBetter::NotchesFor(engine::Distance(to, eye) -
                                                              engine::Distance(world, eye));
        if (std::fabs(notches) > 0.01f) {
            GetEngine().GetInput().InjectScroll(notches);
            Frames(1);
        }
        const float top = std::max(world.y, to.y) + lift;
        const engine::Vec3 points[] = {world, {world.x, top, world.z}, {to.x, top, to.z}, to};
        const int per = std::max(1, frames / 3);
        for (int leg = 0; leg < 3 && !reached; ++leg)
            for (int i = 1; i <= per && !reached; ++i) {
                GetEngine().GetInput().InjectPointerMove(ScreenOf(
                    engine::Lerp(points[leg], points[leg + 1], static_cast<float>(i) / per)));
                Frames(1);
                reached = done();
            }
        while (!reached && held++ < maxHold) {
            Frames(1);
            reached = done();
        }
        GetEngine().GetInput().InjectPointerUp(ScreenOf(to));
        Frames(1);
        return reached;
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
