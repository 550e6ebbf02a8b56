#include "game/ragdoll/BodyBoundHandler.h"

#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(BodyBoundHandler);

void BodyBoundHandler::Reflect(engine::Reflector<BodyBoundHandler>& r) {
    r.Field("maxBreakValue", &BodyBoundHandler::maxBreakValue);
    r.Field("ragdollBalanceValues", &BodyBoundHandler::ragdollBalanceValues);
    r.Field("joints", &BodyBoundHandler::joints);
}

void BodyBoundHandler::Start() { InitValues(); }

void BodyBoundHandler::InitValues() {
    _breakForce = Kestrelan::Tools::GlobalPrefs::BreakForce();
    GetAllRigidbodies();
}

void BodyBoundHandler::GetAllRigidbodies() {
    rb.clear();
    rb.reserve(joints.size());
    for (const auto& j : joints) {
        engine::ConfigurableJoint* joint = j.Get();
        rb.emplace_back(joint ? joint->GetComponent<engine::RigidBody>() : nullptr);
    }
}

void BodyBoundHandler::Update() {
    if (_isTightlyBound && !_isStop) TightBound();
    else if (!_isTightlyBound && _isStop && _isUnTouch) LooseBound();
}

void BodyBoundHandler::TightBound() {
    _isStop = true;
    _isUnTouch = true;
    ApplyBinding(maxBreakValue, 1.f);
}

void BodyBoundHandler::LooseBound() {
    _isStop = false;
    _isUnTouch = false;
    ApplyBinding(_breakForce, -1.f);
}

void BodyBoundHandler::ApplyBinding(float breakForce, float sign) {
    const RagdollBalanceValues* values = ragdollBalanceValues.Get();
    if (!values) return;
    // A dead ragdoll stays limp: binding springs would stiffen it again.
    if (const PlayerRagdoll* self = GetComponent<PlayerRagdoll>(); self && self->isDead) return;
    const auto& config = values->jointsConfig;
    for (size_t i = 0; i < config.size() && i < joints.size(); ++i) {
        engine::ConfigurableJoint* joint = joints[i].Get();
        if (!joint) continue;
        joint->SetBreakForce(breakForce);
        joint->SetBreakTorque(breakForce);
        const float spring = sign * config[i].angularDriveValue;
        engine::JointDrive x = joint->AngularXDrive();
        x.positionSpring += spring;
        joint->SetAngularXDrive(x);
        engine::JointDrive yz = joint->AngularYZDrive();
        yz.positionSpring += spring;
        joint->SetAngularYZDrive(yz);
        if (i < rb.size())
            if (engine::RigidBody* body = rb[i].Get()) body->SetMass(body->Mass() + sign * config[i].massValue);
    }
}
