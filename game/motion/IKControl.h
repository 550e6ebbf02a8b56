#pragma once
#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"

namespace Kestrelan::Tools {

/// One inverse-kinematics goal: how strongly a hand or foot follows `target`.
struct IKPoint {
    float weightPos = 1;
    float weightRot = 0;
    engine::Ref<engine::Transform> target;
    static void Reflect(engine::Reflector<IKPoint>& r) {
        r.Field("weightPos", &IKPoint::weightPos);
        r.Field("weightRot", &IKPoint::weightRot);
        r.Field("target", &IKPoint::target);
    }
};

/// Sends hands and feet to their targets in its animator's inverse-kinematics pass.
class IKControl : public engine::Component, public engine::AnimatorIKReceiver {
    COMPONENT(IKControl)
public:
    bool enableIK = true;
    IKPoint rightHand;
    IKPoint leftHand;
    IKPoint rightFoot;
    IKPoint leftFoot;
    engine::Ref<engine::Animator> _animator;

    static void Reflect(engine::Reflector<IKControl>& r);

    void SetIkState(bool state) { enableIK = state; }
    void Start() override;
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace Kestrelan::Tools
