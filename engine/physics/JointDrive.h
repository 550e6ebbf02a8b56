#pragma once
#include <limits>

namespace engine::physics {

/// Angular drive of a joint: an implicit spring-damper towards the target angle, capped in
/// torque. Spring in N*m/rad, damper in N*m*s/rad, maximumForce in N*m.
struct JointDrive {
    float positionSpring = 0.f;
    float positionDamper = 0.f;
    float maximumForce = std::numeric_limits<float>::max();

    /// False when the drive would do nothing (no spring, no damper or no force).
    bool IsActive() const {
        return (positionSpring > 0.f || positionDamper > 0.f) && maximumForce > 0.f;
    }
    bool operator==(const JointDrive&) const = default;
};

}  // namespace engine::physics
