#pragma once
// Handles to what a PhysicsWorld owns. A handle reads as missing once its object is destroyed,
// so components may keep them across frames; a raw Bullet pointer never leaves the world.
#include <cstdint>

namespace engine::physics {

/// Slot index plus generation; the world answers "missing" for a handle whose slot moved on.
template <class Tag>
struct Id {
    static constexpr uint32_t kNullIndex = UINT32_MAX;
    uint32_t index = kNullIndex;
    uint32_t generation = 0;

    /// True for a default-constructed handle (no object was ever named).
    constexpr bool IsNull() const { return index == kNullIndex; }
    constexpr explicit operator bool() const { return !IsNull(); }
    constexpr bool operator==(const Id&) const = default;
};

/// A rigid body (dynamic, kinematic or static).
using BodyId = Id<struct BodyTag>;
/// One collider (solid shape or trigger) on a body.
using ColliderId = Id<struct ColliderTag>;
/// A configurable joint between a body and a connected body or the world.
using JointId = Id<struct JointTag>;
/// A slack spring pulling a body towards an anchor.
using SpringId = Id<struct SpringTag>;

}  // namespace engine::physics
