#pragma once
#include <vector>

#include "engine/physics/components/Joints.h"
#include "engine/reflect/Reflect.h"

class PlayerRagdoll;

/// Lets the posing forces on a ragdoll's limbs act only while the ragdoll stands.
class ForcePoser : public engine::Component {
    COMPONENT(ForcePoser)
public:
    /// The ragdoll on the same object.
    engine::Ref<PlayerRagdoll> playerRagdoll;
    /// The posing forces on the limbs.
    std::vector<engine::Ref<engine::ConstantForce>> forces;
    /// The grounding state the forces were last switched for.
    bool lastGroundState = true;

    static void Reflect(engine::Reflector<ForcePoser>& r);

    /// Finds the ragdoll on this object; runs when the component is created.
    void CacheComponents();
    /// Switches every force on when lastGroundState is set, off otherwise.
    void UpdateForces();

    void Awake() override;
    void Start() override;
    void Update() override;
};
