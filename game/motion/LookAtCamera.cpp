/*
 * Turns an object about the vertical axis to face the main camera, and can keep it at a set height
 * above its former parent. Start and OnEnable look the camera up, and Align does the turning, at
 * once on enable and then on each FixedUpdate.
 */
#include "game/motion/LookAtCamera.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(LookAtCamera);

void LookAtCamera::Reflect(engine::Reflector<LookAtCamera>& r) {
    r.Field("alignUp", &LookAtCamera::alignUp);
    r.Field("height", &LookAtCamera::height);
    r.Field("detachOnStart", &LookAtCamera::detachOnStart);
    r.Field("useSmothRotation", &LookAtCamera::useSmothRotation);
    r.Field("justY", &LookAtCamera::justY);
}

void LookAtCamera::Start() {
    if (detachOnStart) {
        // Must be read before SetParent clears it; Align follows this remembered transform.
        parent = GetTransform().Parent();
        GetTransform().SetParent(nullptr, true);
    }
    cameraMain = engine::Camera::Main();
}

void LookAtCamera::OnEnable() {
    cameraMain = engine::Camera::Main();
    Align(false);
}

void LookAtCamera::FixedUpdate() {
    Align(useSmothRotation);
}

void LookAtCamera::Align(bool smooth) {
    engine::Transform& t = GetTransform();
    // Position comes first because the facing direction below is measured from it.
    if (alignUp)
        if (engine::Transform* p = parent.Get())
            t.SetPosition(p->Position() + engine::Vec3::Up() * height);
    engine::Camera* cam = cameraMain.Get();
    if (!cam) return;
    engine::Vec3 to = cam->GetTransform().Position() - t.Position();
    // Dropping the height difference keeps the object upright, however high the camera is.
    to.y = 0;
    const engine::Quat wanted = engine::Quat::LookRotation(to.Normalized(), engine::Vec3::Up());
    if (smooth) {
        // Covers a fraction of the remaining turn per step: at a 0.02 s step, 8 percent, so it
        // slows as it nears the target.
        const engine::Quat q =
            engine::Quat::Slerp(t.Rotation(), wanted, 4 * engine::Time::DeltaTime());
        const engine::Vec3 e = q.EulerAngles();
        // Roll is forced to 0, and justY drops the pitch too.
        t.SetEulerAngles({justY ? 0 : e.x, e.y, 0});
    } else {
        const engine::Vec3 e = wanted.EulerAngles();
        t.SetEulerAngles({justY ? 0 : e.x, e.y, 0});
    }
}

}  // namespace Kestrelan::Tools
