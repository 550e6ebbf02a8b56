/*
 * Schedules the deactivation of the owning scene object each time the component is enabled.
 */
#include "game/behaviours/DisableAfterTime.h"

#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(DisableAfterTime);

// Accepts a wait from 0 to 3600 seconds, and exposes DisableSceneObject so it can be called
// without the timer.
void DisableAfterTime::Reflect(engine::Reflector<DisableAfterTime>& r) {
    r.Field("wait", &DisableAfterTime::wait, engine::FieldCheck::Between(0, 3600));
    r.Method("DisableSceneObject", &DisableAfterTime::DisableSceneObject);
}

void DisableAfterTime::DisableSceneObject() {
    Owner()->SetActive(false);
}

void DisableAfterTime::OnEnable() {
    Invoke([this] { DisableSceneObject(); }, wait);
}

}  // namespace Kestrelan::Tools
