#pragma once
// A world with helpers to build bodies and step it an exact number of times.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics::test {

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() { Reset({}); }

    /// Starts over with a fresh world built from `settings`.
    void Reset(const WorldSettings& settings) { world = std::make_unique<PhysicsWorld>(settings); }

    /// Static box 40 x 1 x 40 whose top face is y = 0.
    BodyId Ground(uint32_t layer = 0) {
        return Body(MotionType::Static, {0, -0.5f, 0}, ColliderDesc::Box({40, 1, 40}), 0, layer);
    }
    /// A body with one collider.
    BodyId Body(MotionType motion, Vec3 position, const ColliderDesc& collider, float mass = 1,
                uint32_t layer = 0) {
        BodyDesc d;
        d.motion = motion;
        d.pose.position = position;
        d.mass = mass;
        d.layer = layer;
        d.angularDrag = 0;
        const BodyId id = world->CreateBody(d);
        world->AddCollider(id, collider);
        return id;
    }
    BodyId Sphere(Vec3 position, float radius = 0.5f, float mass = 1) {
        return Body(MotionType::Dynamic, position, ColliderDesc::Sphere(radius), mass);
    }
    BodyId Box(Vec3 position, Vec3 size = {1, 1, 1}, float mass = 1) {
        return Body(MotionType::Dynamic, position, ColliderDesc::Box(size), mass);
    }
    /// A static body carrying only a trigger.
    ColliderId Trigger(Vec3 position, Vec3 size, uint32_t layer = 0) {
        BodyDesc d;
        d.motion = MotionType::Static;
        d.pose.position = position;
        const BodyId id = world->CreateBody(d);
        ColliderDesc c = ColliderDesc::Box(size);
        c.isTrigger = true;
        c.layer = layer;
        return world->AddCollider(id, c);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step();
    }
    void ZeroGravity() { world->SetGravity({0, 0, 0}); }

    std::unique_ptr<PhysicsWorld> world;
};

}  // namespace engine::physics::test
