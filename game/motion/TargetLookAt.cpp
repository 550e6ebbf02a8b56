/*
 * Each frame aims at the target's position raised by offsetHeight along world up, then closes part
 * of the gap between the current and the wanted rotation.
 */
#include "game/motion/TargetLookAt.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(TargetLookAt);

void TargetLookAt::Reflect(engine::Reflector<TargetLookAt>& r) {
    r.Field("target", &TargetLookAt::target);
    r.Field("smooth", &TargetLookAt::smooth);
    r.Field("offsetHeight", &TargetLookAt::offsetHeight);
    r.Field("limitDistance", &TargetLookAt::limitDistance);
    r.Field("minDistanceToLook", &TargetLookAt::minDistanceToLook);
}

void TargetLookAt::Update() {
    engine::Transform* tgt = target.Get();
    if (!tgt) return;
    engine::Transform& t = GetTransform();
    const engine::Vec3 aim = tgt->Position() + engine::Vec3::Up() * offsetHeight;
    const engine::Vec3 dir = aim - t.Position();
    const float distance = dir.Length();
    // With the limit on, the rotation holds until the aim point, height included, is farther than
    // minDistanceToLook; exactly that distance does not turn it.
    if (limitDistance && !(distance > minDistanceToLook)) return;
    const engine::Quat wanted = engine::Quat::LookRotation(dir.Normalized(), engine::Vec3::Up());
    // A plain component-wise blend, as a linear interpolation of rotations.
    const float k = smooth * engine::Time::DeltaTime();
    engine::Quat q = t.Rotation();
    // q and -q are the same rotation; flipping on a negative dot product makes the blend take the
    // shorter way round.
    if (engine::Dot(q, wanted) < 0) q = {-q.x, -q.y, -q.z, -q.w};
    // With smooth 5 and a 0.02 s frame, k is 0.1, so a tenth of the difference goes.
    engine::Quat blended{q.x + (wanted.x - q.x) * k, q.y + (wanted.y - q.y) * k,
                         q.z + (wanted.z - q.z) * k, q.w + (wanted.w - q.w) * k};
    t.SetRotation(blended.Normalized());
}

}  // namespace Kestrelan::Tools
