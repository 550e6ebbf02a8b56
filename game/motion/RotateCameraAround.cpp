/*
 * Each frame turns the object's offset from the pivot and its own rotation by the same small step,
 * which keeps the distance constant.
 */
#include "game/motion/RotateCameraAround.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(RotateCameraAround);

void RotateCameraAround::Start() {
    // With nothing assigned the object is its own pivot: the offset is zero, so it spins in place.
    if (!objectLookAt) objectLookAt = &GetTransform();
}

void RotateCameraAround::Update() {
    engine::Transform* pivot = objectLookAt.Get();
    if (!pivot) return;
    engine::Transform& t = GetTransform();
    const engine::Vec3 centre = pivot->Position();
    // Skipped for its own pivot, where there is no direction to look in.
    if (pivot != &t) t.LookAt(centre);
    const engine::Quat turn =
        engine::Quat::AngleAxis(speed * engine::Time::DeltaTime(), engine::Vec3::Up());
    t.SetPositionAndRotation(centre + turn * (t.Position() - centre), turn * t.Rotation());
}

}  // namespace Kestrelan::Tools
