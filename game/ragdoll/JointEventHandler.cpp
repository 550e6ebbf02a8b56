/*
 * Hands the engine's joint break callback straight to the JointBreak listeners.
 */
#include "game/ragdoll/JointEventHandler.h"

REGISTER_COMPONENT(JointEventHandler);

void JointEventHandler::OnJointBreak(float breakForce) {
    JointBreak.Invoke(breakForce);
}
