#pragma once
#include <cstdint>

#include "engine/physics/Id.h"

namespace engine::physics {

/// A joint torn apart by the last step. The joint is already gone from the world.
struct JointBreak {
    JointId joint;
    BodyId body;
    BodyId connectedBody;
    void* userPointer = nullptr;
    uint64_t userIndex = 0;
    /// Magnitude of the force the joint carried (N).
    float force = 0.f;
    /// Magnitude of the torque about the anchor the joint carried (N*m).
    float torque = 0.f;
};

}  // namespace engine::physics
