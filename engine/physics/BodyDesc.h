#pragma once
#include <cstdint>

#include "engine/physics/Freeze.h"
#include "engine/physics/MotionType.h"
#include "engine/physics/Pose.h"

namespace engine::physics {

/// Settings a body starts with; every one can be changed later on the world.
struct BodyDesc {
    MotionType motion = MotionType::Dynamic;
    Pose pose;
    /// Kilograms; used while the body is dynamic (values <= 0 become 1e-3).
    float mass = 1.f;
    /// Per-step velocity damping: v *= 1 / (1 + h * drag), applied by the world after the solver.
    float linearDrag = 0.f;
    /// The same model for angular velocity.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Layer 0..31, tested against the world's layer matrix and query masks.
    uint32_t layer = 0;
    /// Freeze bits (see Freeze).
    uint8_t freeze = FreezeNone;
    /// Owner's slots, handed back untouched.
    void* userPointer = nullptr;
    uint64_t userIndex = 0;
};

}  // namespace engine::physics
