/*
 * Moves the virtual camera to y 20 and z -30 over timeToTransition when a collider whose object
 * carries a RagdollJoint enters the trigger, provided followTarget and vCam are set.
 */
#include "game/core/LevelCameraFollow.h"

#include "engine/core/Log.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/ragdoll/RagdollJoint.h"

REGISTER_COMPONENT(LevelCameraFollow);

void LevelCameraFollow::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->GetComponent<RagdollJoint>()) return;
    engine::Log::Info("Follow");
    if (!followTarget) return;
    engine::VirtualCamera* cam = vCam.Get();
    if (!cam) return;
    // The lambdas run after this method has returned, so they capture a handle by value; once the
    // transform is gone, the getters return 0 and the setters do nothing.
    engine::Ref<engine::Transform> t(&cam->GetTransform());
    // Each tween writes only its own coordinate, keeping the others as they are at that step.
    engine::Tweens::To([t] { return t ? t->Position().z : 0.f; },
                       [t](float z) {
                           if (t) t->SetPosition({t->Position().x, t->Position().y, z});
                       },
                       t->Position().z, -30.f, timeToTransition)
        .SetTarget(t.Get());
    // Runs alongside the z tween on the same transform, and neither changes x.
    engine::Tweens::To([t] { return t ? t->Position().y : 0.f; },
                       [t](float y) {
                           if (t) t->SetPosition({t->Position().x, y, t->Position().z});
                       },
                       t->Position().y, 20.f, timeToTransition)
        .SetTarget(t.Get());
}
