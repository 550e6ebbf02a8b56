#include "game/ragdoll/BodyBoundHandler.h"

#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(BodyBoundHandler);

void BodyBoundHandler::Reflect(engine::Reflector<BodyBoundHandler>& r) {
    r.Field("maxBreakValue", &BodyBoundHandler::maxBreakValue, engine::FieldCheck::Positive(1e9));
    r.Field("ragdollBalanceValues", &BodyBoundHandler::ragdollBalanceValues);
    r.Field("joints", &BodyBoundHandler::joints);
}

void BodyBoundHandler::Start() {
    InitValues();
}

void BodyBoundHandler::InitValues() {
    _breakForce = Kestrelan::Tools::GlobalPrefs::BreakForce();
    GetAllRigidbodies();
}

void BodyBoundHandler::GetAllRigidbodies() {
    rb.clear();
    rb.reserve(joints.size());
    for (const auto& j : joints) {
        engine::ConfigurableJoint* joint = j.Get();
        // A missing joint still gets a null entry, so rb keeps the same indices as joints and the
        // balance entries.
        rb.emplace_back(joint ? joint->GetComponent<engine::RigidBody>() : nullptr);
    }
}

void BodyBoundHandler::Update() {
    if (_isTightlyBound && !_isStop)
        TightBound();
    else if (!_isTightlyBound && _isStop && _isUnTouch)
        LooseBound();
}

void BodyBoundHandler::TightBound() {
    _isStop = true;
    _isUnTouch = true;
    // A dead ragdoll stays limp: binding springs would stiffen it again. Its limbs still get
    // the weight and the break limits, which the release then takes back like any other.
    springsBound_ = !RagdollIsDead();
    ApplyBinding(maxBreakValue, 1.f, springsBound_);
}

void BodyBoundHandler::LooseBound() {
    _isStop = false;
    _isUnTouch = false;
    // A ragdoll that died during the drag has had its springs let go to 0 by its death; taking
    // the binding's amount off them again would push them below 0.
    ApplyBinding(_breakForce, -1.f, springsBound_ && !RagdollIsDead());
    springsBound_ = false;
}

bool BodyBoundHandler::RagdollIsDead() const {
    const PlayerRagdoll* self = GetComponent<PlayerRagdoll>();
    return self && self->isDead;
}

void BodyBoundHandler::ApplyBinding(float breakForce, float sign, bool springs) {
    const RagdollBalanceValues* values = ragdollBalanceValues.Get();
    if (!values) return;
    const auto& config = values->jointsConfig;
    for (size_t i = 0; i < config.size() && i < joints.size(); ++i) {
        engine::ConfigurableJoint* joint = joints[i].Get();
        if (!joint) continue;
        joint->SetBreakForce(breakForce);
        joint->SetBreakTorque(breakForce);
        if (springs) {
            const float spring = sign * config[i].angularDriveValue;
            engine::JointDrive x = joint->AngularXDrive();
            x.positionSpring += spring;
            joint->SetAngularXDrive(x);
            engine::JointDrive yz = joint->AngularYZDrive();
            yz.positionSpring += spring;
            joint->SetAngularYZDrive(yz);
        }
        if (i < rb.size())
            if (engine::RigidBody* body = rb[i].Get())
                body->SetMass(body->Mass() + sign * config[i].massValue);
    }
}
