#pragma once
#include <array>
#include <cstdint>
#include <limits>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/AngularLimit.h"
#include "engine/physics/Id.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/JointMotion.h"

namespace engine::physics {

/// A joint holding `body` to `connectedBody` (or to the world when that is null). Both joint
/// frames come from one world frame taken at creation, so every angle reads 0 in the pose the
/// bodies have then: that pose is the rest pose and the default drive target.
struct ConfigurableJointDesc {
    BodyId body;
    /// Null: the joint holds `body` to a fixed point of the world.
    BodyId connectedBody;
    /// Joint origin in `body`'s pose frame.
    Vec3 anchor;
    /// Joint X axis (the angular X drive's axis) in `body`'s pose frame.
    Vec3 axis{1, 0, 0};
    /// Joint Y axis in `body`'s pose frame; made orthogonal to `axis`. Z = X cross Y.
    Vec3 secondaryAxis{0, 1, 0};
    /// Freedom along joint X, Y, Z; locked by default.
    std::array<JointMotion, 3> linearMotion{JointMotion::Locked, JointMotion::Locked,
                                            JointMotion::Locked};
    /// Half range in metres of every Limited linear axis.
    float linearLimit = 0.f;
    /// Rotation about joint X, Y, Z. The Y range is kept inside +-pi/2 (the Euler middle axis).
    std::array<AngularLimit, 3> angular{};
    /// Drive about joint X.
    JointDrive angularXDrive;
    /// Drive about joint Y and Z.
    JointDrive angularYZDrive;
    /// Drive target as the joint rotation (connected frame seen from this body's frame).
    Quat targetRotation;
    /// Newtons; above it after a step the joint breaks. Infinite: never.
    float breakForce = std::numeric_limits<float>::infinity();
    /// Newton-metres about the anchor; above it after a step the joint breaks.
    float breakTorque = std::numeric_limits<float>::infinity();
    /// Whether the two joined bodies still collide with each other.
    bool enableCollision = false;
    /// Owner's slots, handed back in break events.
    void* userPointer = nullptr;
    uint64_t userIndex = 0;
};

}  // namespace engine::physics
