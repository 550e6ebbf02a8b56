/*
 * Each frame multiplies a small Euler step onto the right of the local rotation, so the step acts
 * in the object's already turned axes.
 */
#include "game/motion/RotateObject.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(RotateObject);

void RotateObject::Update() {
    engine::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() *
                       engine::Quat::Euler(rotationSpeed * engine::Time::DeltaTime()));
}

}  // namespace Kestrelan::Tools
