#pragma once
#include <cstdint>

#include "engine/physics/Pose.h"
#include "engine/physics/ShapeType.h"

namespace engine::physics {

/// What a collider is: its shape, where it sits on its body, and whether it is a trigger.
struct ColliderDesc {
    ShapeType shape = ShapeType::Box;
    /// Box: full edge lengths in metres.
    Vec3 size{1, 1, 1};
    /// Sphere and capsule radius in metres.
    float radius = 0.5f;
    /// Capsule: total length along its local Y axis, caps included (at least 2 * radius).
    float height = 2.f;
    /// Placement relative to the body's pose.
    Pose localPose;
    /// Triggers report overlaps and never push anything.
    bool isTrigger = false;
    /// Layer of a trigger (0..31); solid colliders collide with their body's layer.
    uint32_t layer = 0;
    /// Owner's slots, handed back untouched in events and queries.
    void* userPointer = nullptr;
    uint64_t userIndex = 0;

    /// A box of full edge lengths `size`.
    static ColliderDesc Box(Vec3 size) {
        ColliderDesc d;
        d.shape = ShapeType::Box;
        d.size = size;
        return d;
    }
    /// A sphere of `radius`.
    static ColliderDesc Sphere(float radius) {
        ColliderDesc d;
        d.shape = ShapeType::Sphere;
        d.radius = radius;
        return d;
    }
    /// A capsule along local Y of `radius` and total `height`.
    static ColliderDesc Capsule(float radius, float height) {
        ColliderDesc d;
        d.shape = ShapeType::Capsule;
        d.radius = radius;
        d.height = height;
        return d;
    }
};

}  // namespace engine::physics
