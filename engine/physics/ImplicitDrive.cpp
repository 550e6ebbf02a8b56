/*
 * Turns a joint's spring and damper into the target velocity and softness of one angular motor
 * row; both depend on the current pose, so they hold for one step only.
 */
#include "engine/physics/ImplicitDrive.h"

namespace engine::physics {

void ApplyImplicitDrive(btGeneric6DofSpring2Constraint& joint, int axis, const JointDrive& drive,
                        btScalar targetAngle, btScalar h) {
    const btScalar k = drive.positionSpring;
    const btScalar c = drive.positionDamper;
    const btScalar denom = c + h * k;
    const btVector3 a = joint.getAxis(axis);
    const btScalar invMass = a.dot(joint.getRigidBodyA().getInvInertiaTensorWorld() * a) +
                             a.dot(joint.getRigidBodyB().getInvInertiaTensorWorld() * a);
    // When neither body can turn about the axis, invMass is 0 and the division below has no
    // meaning, so the motor is switched off.
    if (!drive.IsActive() || denom <= btScalar(0) || invMass <= SIMD_EPSILON) {
        DisableDrive(joint, axis);
        return;
    }
    const btScalar x = joint.getAngle(axis) - targetAngle;
    const btScalar effectiveMass = btScalar(1) / invMass;
    const int row = 3 + axis;
    joint.enableMotor(row, true);
    // The motor's "force" bounds the row's impulse per step, so the torque cap is scaled by h.
    joint.setMaxMotorForce(row, drive.maximumForce * h);
    // With k = 100, c = 10, h = 0.01 and x = 0.1, denom is 11 and the target velocity about -0.91
    // rad/s.
    joint.setTargetVelocity(row, -k * x / denom);
    joint.setParam(BT_CONSTRAINT_CFM, effectiveMass / (h * denom), row);
}

void DisableDrive(btGeneric6DofSpring2Constraint& joint, int axis) {
    joint.enableMotor(3 + axis, false);
}

}  // namespace engine::physics
