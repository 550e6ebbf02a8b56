/*
 * Feeds four limb goals to the animator found on the same object. Start caches that animator, and
 * OnAnimatorIK passes it the current weights and target poses whenever it is called.
 */
#include "game/motion/IKControl.h"

#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(IKControl);

void IKControl::Reflect(engine::Reflector<IKControl>& r) {
    r.Field("enableIK", &IKControl::enableIK);
    r.Field("rightHand", &IKControl::rightHand);
    r.Field("leftHand", &IKControl::leftHand);
    r.Field("rightFoot", &IKControl::rightFoot);
    r.Field("leftFoot", &IKControl::leftFoot);
    r.Method("SetIkState", &IKControl::SetIkState);
}

void IKControl::Start() {
    _animator = GetComponent<engine::Animator>();
}

void IKControl::OnAnimatorIK(int) {
    engine::Animator* a = _animator.Get();
    // Returns without touching the animator, so switching IK off sends no zero weights.
    if (!a || !enableIK) return;
    // Holds pointers to the points, so the loop reads their current values without copying them.
    const std::pair<const IKPoint*, engine::AvatarIKGoal> goals[] = {
        {&rightHand, engine::AvatarIKGoal::RightHand},
        {&leftHand, engine::AvatarIKGoal::LeftHand},
        {&rightFoot, engine::AvatarIKGoal::RightFoot},
        {&leftFoot, engine::AvatarIKGoal::LeftFoot},
    };
    for (const auto& [point, goal] : goals) {
        engine::Transform* target = point->target.Get();
        // A limb without a target is skipped entirely, weights included, and the others still run.
        if (!target) continue;
        a->SetIKPositionWeight(goal, point->weightPos);
        a->SetIKRotationWeight(goal, point->weightRot);
        a->SetIKPosition(goal, target->Position());
        a->SetIKRotation(goal, target->Rotation());
    }
}

}  // namespace Kestrelan::Tools
