#include <cstring>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

struct Snapshot {
    std::vector<float> values;
    size_t contactEvents = 0;
};

// Boxes and spheres dropped in a heap onto a ground with a trigger, plus a jointed chain.
Snapshot RunScene() {
    PhysicsWorld world;
    BodyDesc ground;
    ground.motion = MotionType::Static;
    ground.pose.position = {0, -0.5f, 0};
    world.AddCollider(world.CreateBody(ground), ColliderDesc::Box({40, 1, 40}));
    ColliderDesc zone = ColliderDesc::Box({3, 1, 3});
    zone.isTrigger = true;
    world.AddCollider(world.CreateBody(ground), zone);

    std::vector<BodyId> bodies;
    for (int i = 0; i < 30; ++i) {
        BodyDesc d;
        d.pose.position = {float(i % 3) * 0.3f, 1 + float(i) * 0.6f, float(i % 5) * 0.2f};
        d.pose.rotation = Quat::AngleAxis(float(i) * 17, {0.3f, 1, 0.2f});
        const BodyId b = world.CreateBody(d);
        world.AddCollider(
            b, i % 2 ? ColliderDesc::Box({0.5f, 0.4f, 0.6f}) : ColliderDesc::Sphere(0.3f));
        bodies.push_back(b);
    }
    BodyId previous;
    for (int i = 0; i < 5; ++i) {
        BodyDesc d;
        d.pose.position = {4 + float(i) * 0.5f, 4, 0};
        const BodyId link = world.CreateBody(d);
        world.AddCollider(link, ColliderDesc::Capsule(0.1f, 0.5f));
        ConfigurableJointDesc j;
        j.body = link;
        j.connectedBody = previous;
        j.anchor = {-0.25f, 0, 0};
        j.angularYZDrive = {300, 5, 1000};
        world.CreateJoint(j);
        bodies.push_back(link);
        previous = link;
    }

    Snapshot s;
    for (int step = 0; step < 300; ++step) {
        world.Step();
        const StepEvents& e = world.Events();
        s.contactEvents += e.contactEnter.size() + e.contactExit.size() + e.triggerEnter.size();
    }
    for (BodyId b : bodies) {
        const Pose p = world.GetPose(b);
        s.values.insert(s.values.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x,
                                         p.rotation.y, p.rotation.z, p.rotation.w});
    }
    return s;
}

TEST(PhysicsDeterminism, SameSceneSteppedTwiceIsBitwiseIdentical) {
    const Snapshot a = RunScene();
    const Snapshot b = RunScene();
    // memcmp reads this many floats from both buffers, so the sizes must agree first. Comparing
    // bytes is stricter than ==, which takes 0 and -0 as equal.
    ASSERT_EQ(a.values.size(), b.values.size());
    EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)), 0);
    EXPECT_EQ(a.contactEvents, b.contactEvents);
    // Keeps the test from passing on a scene where hardly anything collides.
    EXPECT_GT(a.contactEvents, 30u);
}

}  // namespace
}  // namespace engine::physics::test
