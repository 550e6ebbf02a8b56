/*
 * Plays one scripted throw per level instance through injected pointer events. While no throw
 * runs, each call looks for a new level, lets the delay pass and presses on the first living
 * ragdoll's hips. From then on a frame counter alone drives the carry, the rest, the swipe and the
 * release, so the call must come exactly once per frame.
 */
#include "app/common/ThrowDemo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"

namespace desktop {

namespace {
// Seconds between first seeing a level and grabbing in it.
constexpr double kThrowDelay = 1.0;
// Frames of the throw: the carry to the left, the rest there, the swipe held at the right edge.
constexpr int kCarryFrames = 30, kRestFrames = 30, kSwipeFrames = 12;
constexpr float kThrowHeight = 0.8f;  // share of the screen's height the throw runs along
}  // namespace

void ThrowDemo::BeforeFrame(engine::Input& input) {
    const float w = static_cast<float>(engine::Screen::Width()),
                h = static_cast<float>(engine::Screen::Height());
    const engine::Vec2 left{w * 0.08f, h * kThrowHeight}, right{w * 0.99f, h * kThrowHeight};
    if (frame_ >= 0) {
        ++frame_;
        // The carry is linear from the grab point: frame 15 of 30 gives f = 0.5, half way to the
        // left. Frames 31 to 59 inject nothing, so the pointer rests there.
        if (frame_ <= kCarryFrames) {
            const float f = static_cast<float>(frame_) / kCarryFrames;
            input.InjectPointerMove(start_ + (left - start_) * f);
        } else if (frame_ == kCarryFrames + kRestFrames) {
            // The whole swipe is one jump on frame 60; the pointer then stays down at the right
            // edge until frame 72.
            input.InjectPointerMove(right);
        } else if (frame_ == kCarryFrames + kRestFrames + kSwipeFrames) {
            input.InjectPointerUp(right);
            engine::Log::Info("throw demo: let go");
            frame_ = -1;
        }
        return;
    }
    engine::Scene& scene = engine::Engine::Current().Scenes().Active();
    auto* manager = scene.FindObjectOfType<LevelManager>();
    Level* level = manager ? manager->CurrentLevelInstance() : nullptr;
    if (!level || level == thrownFor_) return;
    if (levelSeenAt_ < 0) levelSeenAt_ = engine::Time::Now();
    if (engine::Time::Now() - levelSeenAt_ < kThrowDelay) return;
    // Marked before the camera and ragdolls are looked up, so a level that lacks either is not
    // tried again on later frames.
    thrownFor_ = level;
    levelSeenAt_ = -1;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    for (const auto& r : level->playerRagdolls) {
        PlayerRagdoll* p = r.Get();
        engine::Transform* hips =
            p && !p->isDead ? p->GetTransform().Find("Armature/Hips") : nullptr;
        if (!hips) continue;
        const engine::Vec3 s = camera->WorldToScreenPoint(hips->Position());
        start_ = {s.x, s.y};
        input.InjectPointerDown(start_);
        frame_ = 0;
        engine::Log::Info("throw demo: grabs " + p->Owner()->Name());
        return;
    }
}

}  // namespace desktop
