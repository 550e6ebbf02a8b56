#pragma once
// What the broadphase filter, the contact walk and the queries need to know about a Bullet
// collision object; its user pointer points here and its user index holds the layer.
#include <cstdint>

namespace engine::physics {

/// Identity and collision role of one Bullet collision object (a body or a trigger).
struct ObjectTag {
    enum class Kind : uint8_t { Body, Trigger };
    Kind kind = Kind::Body;
    /// Creation serial: the fixed order of contact pairs.
    uint64_t serial = 0;
    /// Body slot (bodies) or collider slot (triggers).
    uint32_t slot = 0;
    /// Slot of the body a trigger belongs to (bodies: their own slot).
    uint32_t bodySlot = 0;
    /// The body (or a trigger's owner) is dynamic.
    bool dynamic = false;
    /// The body (or a trigger's owner) is dynamic or kinematic.
    bool moving = false;
    /// Has at least one enabled solid collider (bodies) or is enabled (triggers).
    bool solid = false;
    /// Some collider of it may listen to contact stays / trigger stays
    /// (PhysicsWorld::SetColliderHearsStay).
    bool hearsContactStay = true;
    bool hearsTriggerStay = true;
};

}  // namespace engine::physics
