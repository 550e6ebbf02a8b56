#include "game/core/LevelCameraFraming.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(LevelCameraFraming);

namespace {
// Metres per second under which every limb of a ragdoll counts as at rest.
constexpr float kRestingSpeed = 0.5f;
// How far the camera rises to look over scenery that hides a resting ragdoll.
constexpr float kRaise = 2.5f;

// Ragdolls whose line of sight is checked for scenery each frame.
constexpr size_t kLooksPerFrame = 2;

// Whether a line from `eye` to the body's centre reaches it (or another ragdoll) before any
// scenery: seen well enough to be grabbed.
bool Visible(engine::Vec3 eye, engine::RigidBody* rb) {
    const engine::Vec3 to = rb->Position() - eye;
    const float length = to.Length();
    if (length < 1e-4f) return true;
    engine::RaycastHit hit;
    // A ray is enough to tell scenery in the way, and a sweep would cost ten times as much.
    if (!engine::Physics::Raycast(eye, to / length, hit, length + 0.5f,
                                  engine::Physics::DefaultRaycastLayers, false))
        return true;
    // Another ragdoll in front is no hiding place: the player grabs that one first. Only
    // scenery hides a ragdoll.
    return hit.rigidbody && hit.rigidbody->GetComponentInParent<PlayerRagdoll>() != nullptr;
}
}  // namespace

float LevelCameraFraming::BackOffFor(engine::Vec3 position, engine::Quat rotation, float fovDegrees,
                                     float aspect, float margin, engine::Vec3 point) {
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
    const bool first = !settled_;
    settled_ = true;
    const float aspect = static_cast<float>(engine::Screen::Width()) /
                         static_cast<float>(std::max(1, engine::Screen::Height()));
    const engine::Vec3 eye = base_ + engine::Vec3{0, raise_, 0};
    const size_t count = level->playerRagdolls.size();
    if (hiddenFlags_.size() != count) hiddenFlags_.assign(count, 0);
    if (limbs_.size() != count) limbs_.resize(count);
    // A sweep per ragdoll is not free in a crowded level: a few ragdolls are looked at each frame
    // in turn (all of them on the level's first frame), the cheap framing sums run for all.
    size_t looks = first ? count : std::min<size_t>(count, kLooksPerFrame);
    float need = 0;
    bool hidden = false, anyResting = false;
    for (size_t n = 0; n < count; ++n) {
        const size_t i = first ? n : (lookCursor_ + n) % count;
        PlayerRagdoll* p = level->playerRagdolls[i].Get();
        if (!p || p->isDead || !p->Owner()->ActiveInHierarchy()) {
            hiddenFlags_[i] = 0;
            continue;
        }
        Limbs& limbs = limbs_[i];
        if (limbs.ragdoll.Get() != p) {
            limbs.ragdoll = engine::Ref<PlayerRagdoll>(p);
            p->Owner()->GetComponentsInChildren(found_);
            limbs.bodies.assign(found_.begin(), found_.end());
        }
        // A ragdoll in flight (flung, dragged) is not chased: backing off while a finger lifts it
        // would lift it further. One that has come to rest out of view is brought into it.
        bool resting = true;
        for (const auto& body : limbs.bodies)
            if (engine::RigidBody* rb = body.Get();
                rb && rb->Velocity().SqrLength() > kRestingSpeed * kRestingSpeed)
                resting = false;
        if (!resting) {
            hiddenFlags_[i] = 0;
            continue;
        }
        anyResting = true;
        for (const auto& body : limbs.bodies)
            if (engine::RigidBody* rb = body.Get())
                need = std::max(need, BackOffFor(base_, t.Rotation(), cam->fieldOfView, aspect,
                                                 margin, rb->Position()));
        if (looks > 0) {
            --looks;
            bool seen = limbs.bodies.empty();
            for (const auto& body : limbs.bodies)
                if (engine::RigidBody* rb = body.Get(); rb && (seen = Visible(eye, rb))) break;
            // Lying behind scenery (on a ledge above the camera): look from higher up.
            hiddenFlags_[i] = seen ? 0 : 1;
        }
        if (hiddenFlags_[i]) hidden = true;
    }
    if (count > 0) lookCursor_ = (lookCursor_ + kLooksPerFrame) % count;
    // The first frame of a level snaps to its framing, so play starts with the camera in place;
    // after that it eases, and it holds still while a finger is down: the world does not slide
    // under a drag.
    const bool held = engine::Input::GetMouseButton(0);
    const float k = first ? 1.f : held ? 0.f : std::min(1.f, engine::Time::DeltaTime() * speed);
    // Once raised for a hidden ragdoll the camera stays up until the ragdoll is dead or moves.
    if (hidden)
        raise_ += (kRaise - raise_) * k;
    else if (!anyResting)
        raise_ += (0 - raise_) * k;
    if (raise_ < 1e-3f) raise_ = 0;
    // Far enough for any sensible level; a limb flung into the sky does not take the camera along.
    need = std::min(need, 40.f);
    offset_ += (need - offset_) * k;
    if (offset_ < 1e-3f) offset_ = 0;
    applied_ = base_ - t.Forward() * offset_ + engine::Vec3{0, raise_, 0};
    t.SetPosition(applied_);
}
