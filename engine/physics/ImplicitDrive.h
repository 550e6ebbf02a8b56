#pragma once
// The joint drive as a motor row: Bullet's own 6-dof springs are either capped far too soft for
// a ragdoll or blow up when stiff, while a motor row with this target velocity and CFM is an
// implicit spring-damper that holds a pose at any stiffness. Shared with the plain-Bullet bench.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/JointDrive.h"

namespace engine::physics {

/// Sets the angular motor of `axis` (0..2) of `joint` for the coming step of length `h`:
/// target velocity -k*x/(c+h*k) and CFM m/(h*(c+h*k)), x = angle - `targetAngle`, m the
/// effective mass about the axis, torque capped at the drive's maximum force. Call
/// joint.calculateTransforms() first.
void ApplyImplicitDrive(btGeneric6DofSpring2Constraint& joint, int axis, const JointDrive& drive,
                        btScalar targetAngle, btScalar h);

/// Switches the angular motor of `axis` off.
void DisableDrive(btGeneric6DofSpring2Constraint& joint, int axis);

}  // namespace engine::physics
