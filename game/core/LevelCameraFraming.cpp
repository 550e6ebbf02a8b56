#include "core/LevelCameraFraming.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Level.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/components/PhysicsSystem.h"
#include "physics/components/RigidBody.h"
#include "platform/Screen.h"
#include "ragdoll/PlayerRagdoll.h"
#include "render/VirtualCamera.h"

REGISTER_COMPONENT(LevelCameraFraming);

namespace {
// Metres per second under which every limb of a ragdoll counts as at rest.
constexpr float kRestingSpeed = 0.5f;
// How far the camera rises to look over scenery that hides a resting ragdoll.
constexpr float kRaise = 2.5f;

// The radius of a finger's press as the drag code probes it.
constexpr float kPressRadius = 0.5f;

// Whether a press aimed from `eye` at the body's centre reaches it (or another part of its
// ragdoll) before any scenery: seen well enough to be grabbed.
bool Visible(engine::Vec3 eye, engine::RigidBody* rb) {
    const engine::Vec3 to = rb->Position() - eye;
    const float length = to.Length();
    if (length < 1e-4f) return true;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(eye, kPressRadius, to / length, hit, length + 0.5f,
                                     engine::Physics::DefaultRaycastLayers, false))
        return true;
    PlayerRagdoll* owner = rb->GetComponentInParent<PlayerRagdoll>();
    return hit.rigidbody && hit.rigidbody->GetComponentInParent<PlayerRagdoll>() == owner;
}
}  // namespace

float LevelCameraFraming::BackOffFor(engine::Vec3 position, engine::Quat rotation, float fovDegrees, float aspect,
                                     float margin, engine::Vec3 point) {
    const engine::Vec3 local = rotation.Inverse() * (point - position);
    const float ty = std::tan(fovDegrees * 0.5f * std::numbers::pi_v<float> / 180.f) * margin;
    const float tx = ty * aspect;
    if (ty <= 0 || tx <= 0) return 0;
    // Backing off by b adds b to the point's depth; it fits once depth * tan >= its offset.
    return std::max({0.f, std::fabs(local.y) / ty - local.z, std::fabs(local.x) / tx - local.z});
}

void LevelCameraFraming::LateUpdate() {
    Level* level = GetComponent<Level>();
    if (!cam_) cam_ = GetComponentInChildren<engine::VirtualCamera>();
    engine::VirtualCamera* cam = cam_.Get();
    if (!level || !cam) return;
    engine::Transform& t = cam->GetTransform();
    // Someone else moved the camera (a tween, a script): that is its new own place.
    if (!hasBase_ || engine::Distance(t.Position(), applied_) > 1e-4f) {
        base_ = t.Position() + t.Forward() * offset_ - engine::Vec3{0, raise_, 0};
        hasBase_ = true;
    }
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(std::max(1, engine::Screen::Height()));
    float need = 0;
    bool hidden = false, anyResting = false;
    for (auto& r : level->playerRagdolls) {
        PlayerRagdoll* p = r.Get();
        if (!p || p->isDead || !p->Owner()->ActiveInHierarchy()) continue;
        p->Owner()->GetComponentsInChildren(limbs_);
        const auto& limbs = limbs_;
        // A ragdoll in flight (flung, dragged) is not chased: backing off while a finger lifts it
        // would lift it further. One that has come to rest out of view is brought into it.
        bool resting = true;
        for (engine::RigidBody* rb : limbs)
            if (rb->Velocity().SqrLength() > kRestingSpeed * kRestingSpeed) resting = false;
        if (!resting) continue;
        anyResting = true;
        bool seen = false;
        for (engine::RigidBody* rb : limbs) {
            need = std::max(need, BackOffFor(base_, t.Rotation(), cam->fieldOfView, aspect, margin, rb->Position()));
            if (!seen) seen = Visible(base_ + engine::Vec3{0, raise_, 0}, rb);
        }
        // Lying behind scenery (on a ledge above the camera): look from higher up.
        if (!seen && !limbs.empty()) hidden = true;
    }
    // The first frame of a level snaps to its framing, so play starts with the camera in place;
    // after that it eases, and it holds still while a finger is down: the world does not slide
    // under a drag.
    const bool first = !settled_;
    settled_ = true;
    const bool held = engine::Input::GetMouseButton(0);
    const float k0 = first ? 1.f : held ? 0.f : std::min(1.f, engine::Time::DeltaTime() * speed);
    // Once raised for a hidden ragdoll the camera stays up until the ragdoll is dead or moves.
    if (hidden) raise_ += (kRaise - raise_) * k0;
    else if (!anyResting) raise_ += (0 - raise_) * k0;
    if (raise_ < 1e-3f) raise_ = 0;
    // Far enough for any sensible level; a limb flung into the sky does not take the camera along.
    need = std::min(need, 40.f);
    const float k = k0;
    offset_ += (need - offset_) * k;
    if (offset_ < 1e-3f) offset_ = 0;
    applied_ = base_ - t.Forward() * offset_ + engine::Vec3{0, raise_, 0};
    t.SetPosition(applied_);
}
