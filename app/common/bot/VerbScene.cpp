/*
 * Answers the verbs' questions about the scene afresh on each call, keeping nothing between calls.
 */
#include "app/common/bot/VerbScene.h"

#include "app/common/bot/ScreenVerb.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"

namespace bot {

Level* CurrentLevel() {
    auto* lm = engine::Engine::Current().Scenes().Active().FindObjectOfType<LevelManager>();
    return lm ? lm->CurrentLevelInstance() : nullptr;
}

// Empty when no level is being played. The pointers are plain ones, so a caller that keeps one for
// later steps should hold it in a Ref, as WeaponVerb does.
std::vector<PlayerRagdoll*> LivingRagdolls() {
    std::vector<PlayerRagdoll*> out;
    if (Level* level = CurrentLevel())
        for (auto& r : level->playerRagdolls)
            if (PlayerRagdoll* p = r.Get(); p && !p->isDead && p->Owner()->ActiveInHierarchy())
                out.push_back(p);
    return out;
}

// The point is written even when the answer is false, except without a camera, so use it only on
// true. A positive z means in front of the camera.
bool OnScreen(engine::Vec3 world, engine::Vec2& screen) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return false;
    const engine::Vec3 s = cam->WorldToScreenPoint(world);
    screen = {s.x, s.y};
    return s.z > 0 && s.x > 0 && s.y > 0 && s.x < engine::Screen::Width() &&
           s.y < engine::Screen::Height();
}

bool Tappable(engine::Vec3 world, engine::Vec2& screen) {
    return OnScreen(world, screen) && !ScreenVerb::OverInterface(screen);
}

}  // namespace bot
