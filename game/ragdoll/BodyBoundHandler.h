#pragma once
#include <vector>

#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/ragdoll/RagdollBalanceValues.h"

/// Holds a ragdoll together while the player drags it (stiffer springs, heavier limbs, joints
/// that only break at maxBreakValue) and lets it go loose again when the drag ends.
class BodyBoundHandler : public engine::Component {
    COMPONENT(BodyBoundHandler)
public:
    /// Break force and torque of the joints while tightly bound (set on the template).
    float maxBreakValue = 0;
    /// The per-joint spring and mass amounts.
    engine::Ref<RagdollBalanceValues> ragdollBalanceValues;
    /// The joints to bind; entry i takes entry i of the balance values.
    std::vector<engine::Ref<engine::ConfigurableJoint>> joints;
    /// Requested by the drag: true every frame of a drag of this ragdoll, false when it ends.
    bool _isTightlyBound = false;
    /// Entry i is the body of joints[i], collected when the component starts.
    std::vector<engine::Ref<engine::RigidBody>> rb;
    /// The tight binding is applied and not yet undone.
    bool _isStop = false;
    /// Set and cleared together with _isStop.
    bool _isUnTouch = false;
    /// Break force of the joints once loosely bound again, from the stored settings.
    float _breakForce = 0;

    static void Reflect(engine::Reflector<BodyBoundHandler>& r);

    /// Reads the loose break force and collects the bodies; runs when the component starts.
    void InitValues();
    /// Builds rb from joints.
    void GetAllRigidbodies();
    /// Applies the tight binding once.
    void TightBound();
    /// Takes back exactly what TightBound added.
    void LooseBound();

    void Start() override;
    void Update() override;

private:
    // Sets each joint's break limits and adds `sign` times its entry's mass (and its spring
    // amount when `springs`); skips joints that are gone.
    void ApplyBinding(float breakForce, float sign, bool springs);
    bool RagdollIsDead() const;

    // The tight binding raised the springs (it leaves a dead ragdoll's alone).
    bool springsBound_ = false;
};
