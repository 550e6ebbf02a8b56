// The level camera framing the action: the framing sums and the critically damped easing on
// their own, then in the real game scene: a ragdoll flung sideways at full strength stays in
// view until it dies or rests and the place of its death is shown, the camera holds still under
// a dragging finger, eases back to the level's own framing with no overshoot once all is calm,
// stays in front of walls (widening its view instead), and the replay records what it showed.
#include "game/core/LevelCameraFraming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/replay/ReplayRecorder.h"
#include "game/core/LevelCameraFollow.h"
#include "tests/game/weapons_props/PropLevelFixture.h"

namespace {

using engine::Vec3;

TEST(LevelCameraFramingTest, BackOffBringsThePointToTheFramesEdge) {
    const engine::Quat ahead = engine::Quat::Euler(0, 0, 0);
    struct Case {
        Vec3 point;
        float expected;
    };
    // 90 degrees of vertical view, square frame, no margin: the frame's edge is where |y| = depth.
    const Case cases[] = {
        {{0, 0, 5}, 0},   // straight ahead
        {{0, 4, 5}, 0},   // inside
        {{0, 7, 5}, 2},   // 2 m above the edge at its depth
        {{0, -7, 5}, 2},  // below, the same
        {{9, 0, 5}, 4},   // beside
        {{0, 3, -1}, 4},  // behind the camera
    };
    for (const Case& c : cases) {
        const float b = LevelCameraFraming::BackOffFor({0, 0, 0}, ahead, 90, 1, 1, c.point);
        EXPECT_NEAR(b, c.expected, 1e-4f) << c.point.x << "," << c.point.y << "," << c.point.z;
        // Backed off by that much, the point sits inside the frame: no further back-off needed.
        EXPECT_NEAR(LevelCameraFraming::BackOffFor({0, 0, -b}, ahead, 90, 1, 1, c.point), 0, 1e-4f);
    }
}

// Whether `p` lies inside the frame (half-widths per metre `tanX`, `tanY`) of a camera moved by
// `move` (x, y sideways, z backed off), at least `minDepth` in front of it.
bool Framed(Vec3 p, Vec3 move, float tanX, float tanY, float minDepth) {
    const float depth = p.z + move.z;
    const float slack = 1e-4f * (1 + depth);
    return depth >= minDepth - 1e-4f && std::fabs(p.x - move.x) <= depth * tanX + slack &&
           std::fabs(p.y - move.y) <= depth * tanY + slack;
}

TEST(LevelCameraFramingTest, FramingFramesEveryPointWithTheLeastMove) {
    constexpr float tanX = 0.5f, tanY = 1.f, minDepth = 1.5f;
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        Vec3 expected;  // with half of the back-off that needs no slide, up to 8 m more
    };
    const Case cases[] = {
        {"nothing to frame", {}, {0, 0, 0}},
        {"all inside already", {{0, 0, 5}, {2, 4, 5}, {-2, -4, 5}}, {0, 0, 0}},
        // Alone at x 6, depth 4: the frame reaches it with no slide 8 m back, with no back-off
        // 4 m across; half of the back-off then a slide to bring it to the edge.
        {"one beside", {{6, 0, 4}}, {2, 0, 4}},
        {"one below", {{0, -8, 4}}, {0, -2, 2}},
        // Two 12 m apart at depth 4: 8 m of back-off is the least that fits both, centred.
        {"two far apart", {{-6, 0, 4}, {6, 0, 4}}, {0, 0, 8}},
        // Behind the camera: backed off until it is far enough in front.
        {"behind", {{0, 0, -2}}, {0, 0, 3.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 got =
            LevelCameraFraming::FramingFor(c.points, tanX, tanY, minDepth, 0.5f, 8, 1000);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
        for (const Vec3& p : c.points) EXPECT_TRUE(Framed(p, got, tanX, tanY, minDepth));
    }
    // Clouds of points anywhere: every point is framed; with the whole back-off taken there is
    // no slide, with none the back-off is no more than the points' spread needs.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-20, 20), deep(-5, 25);
    for (int round = 0; round < 200; ++round) {
        std::vector<Vec3> cloud(1 + round % 9);
        for (Vec3& p : cloud) p = {across(rng), across(rng), deep(rng)};
        for (float share : {0.f, 0.5f, 1.f}) {
            const Vec3 got =
                LevelCameraFraming::FramingFor(cloud, tanX, tanY, minDepth, share, 1000, 1000);
            for (const Vec3& p : cloud)
                ASSERT_TRUE(Framed(p, got, tanX, tanY, minDepth)) << round << " " << share;
            if (share == 1.f) {
                EXPECT_NEAR(got.x, 0, 1e-4f) << round;
                EXPECT_NEAR(got.y, 0, 1e-4f) << round;
            }
            if (share == 0.f && got.z > 1e-3f) {
                // A little less back-off frames them with no slide at all.
                const Vec3 less{got.x, got.y, got.z - 5e-2f};
                bool all = true;
                for (const Vec3& p : cloud) all = all && Framed(p, less, tanX, tanY, minDepth);
                EXPECT_FALSE(all) << round;
            }
        }
    }
}

TEST(LevelCameraFramingTest, EaseApproachesCriticallyDampedNeverPastNorAway) {
    struct Case {
        const char* name;
        float value, velocity, target, dt;
    };
    const Case cases[] = {
        {"from rest", 10, 0, 0, 1 / 60.f},
        {"from rest, one long step", 10, 0, 0, 2},
        {"rushing at the target", 10, -200, 0, 1 / 60.f},
        {"rushing at it, long steps", -4, 80, 0, 0.5f},
        {"moving away", 3, 20, 0, 1 / 60.f},
        {"to a target above", -2, 0, 5, 1 / 30.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = c.value, velocity = c.velocity;
        float gap = std::fabs(value - c.target);
        const float side = value > c.target ? 1.f : -1.f;
        for (int step = 0; step < 2000 && value != c.target; ++step) {
            LevelCameraFraming::Ease(value, velocity, c.target, 3, c.dt);
            ASSERT_LE(std::fabs(value - c.target), gap)
                << "step " << step << ": never away from the target";
            ASSERT_GE((value - c.target) * side, 0) << "step " << step << ": never past it";
            gap = std::fabs(value - c.target);
        }
        EXPECT_EQ(value, c.target) << "arrives, exactly";
        EXPECT_EQ(velocity, 0);
    }
    // From rest it follows the critically damped curve x0 (1 + wt) e^-wt, whatever the steps.
    for (float dt : {1 / 120.f, 1 / 60.f, 1 / 20.f}) {
        float value = 10, velocity = 0;
        float t = 0;
        while (t < 0.5f - 1e-6f) {
            LevelCameraFraming::Ease(value, velocity, 0, 3, dt);
            t += dt;
        }
        EXPECT_NEAR(value, 10 * (1 + 3 * t) * std::exp(-3 * t), 1e-3f) << dt;
    }
    // No time, no move.
    float value = 4, velocity = 1;
    LevelCameraFraming::Ease(value, velocity, 0, 3, 0);
    EXPECT_EQ(value, 4);
}

// The real game scene, a level of it, and the player's finger.
class LevelCameraTest : public props_test::PropLevelFixture {
protected:
    struct Pose {
        Vec3 position;
        engine::Quat rotation;
        float fov = 60;
    };
    LevelCameraFraming* Framing() const { return level->GetComponent<LevelCameraFraming>(); }
    engine::Transform& VCam() const { return level->vCam->GetTransform(); }
    /// What the player sees now: the main camera's pose, its shake taken off.
    Pose Seen() const {
        Pose p{camera->GetTransform().Position(), camera->GetTransform().Rotation(),
               camera->fieldOfView};
        if (engine::CameraNoise* noise = level->vCam->Noise())
            p.position -= p.rotation * noise->Offset();
        return p;
    }
    /// The level's own framing: the virtual camera where its template put it.
    Pose Own() const {
        const Vec3 s = Framing()->Shift();
        return {VCam().Position() - VCam().Rotation() * Vec3{s.x, s.y, -s.z}, VCam().Rotation(),
                60};
    }
    /// Whether `p` lies inside the view of a camera at `pose`.
    static bool InView(const Pose& pose, Vec3 p) {
        const Vec3 local = pose.rotation.Inverse() * (p - pose.position);
        const float ty = std::tan(pose.fov * 0.5f * std::numbers::pi_v<float> / 180.f);
        const float tx = ty * static_cast<float>(engine::Screen::Width()) /
                         static_cast<float>(engine::Screen::Height());
        return local.z > 0.3f && std::fabs(local.y) <= local.z * ty &&
               std::fabs(local.x) <= local.z * tx;
    }
    bool InView(Vec3 p) const { return InView(Seen(), p); }
    static Vec3 HipsOf(PlayerRagdoll& r) {
        return Hips(r)->GetComponent<engine::RigidBody>()->Position();
    }
    static bool Resting(PlayerRagdoll& r) {
        for (engine::RigidBody* b : r.GetComponentsInChildren<engine::RigidBody>())
            if (b->Velocity().Length() > 0.5f) return false;
        return true;
    }
    engine::Input& In() { return GetEngine().GetInput(); }
    /// Grabs the ragdoll by its hips, carries it to one side of the screen and swipes it across
    /// to the far edge as fast as a finger can, letting go once the swipe has brought it up to
    /// speed (the fastest fling the screen allows). `side` +1 flings it to the right. Returns
    /// the hips' speed towards that side as it is let go.
    float FlingSideways(PlayerRagdoll& r, float side, float height = 0.6f) {
        const float w = static_cast<float>(engine::Screen::Width()),
                    h = static_cast<float>(engine::Screen::Height());
        const engine::Vec2 from = ScreenOf(HipsOf(r));
        In().InjectPointerDown(from);
        Frames(1);
        const engine::Vec2 start{w * (0.5f - side * 0.42f), h * height};
        for (int i = 1; i <= 30; ++i) {
            In().InjectPointerMove(from + (start - from) * (static_cast<float>(i) / 30));
            Frames(1);
        }
        Frames(30);
        In().InjectPointerMove({w * (0.5f + side * 0.49f), h * height});
        Frames(12);
        In().InjectPointerUp({w * (0.5f + side * 0.49f), h * height});
        Frames(1);
        return Hips(r)->GetComponent<engine::RigidBody>()->Velocity().x * side;
    }
    /// A fresh ragdoll standing at `at`, counted by the level.
    PlayerRagdoll* AddRagdoll(Vec3 at) {
        PlayerRagdoll* r = SpawnRagdoll(at);
        if (r) level->AddRagdoll(r);
        return r;
    }
};

TEST_F(LevelCameraTest, FlungSidewaysTheRagdollStaysInViewUntilItDies) {
    struct Case {
        const char* name;
        int level;
        bool boss;
    };
    const Case cases[] = {
        {"level 1", 0, false},
        {"level 2", 1, false},
        {"boss level 1", 0, true},
        {"boss level 2", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level's ragdolls in turn, flung to the right and then to the left, until one of
        // them flies out of the view the camera had when it was let go. Each one still whole as
        // the swipe lets go of it (some tear apart in the swipe itself, or hit a prop) is
        // watched.
        bool leftTheOldView = false;
        for (size_t i = 0; !leftTheOldView; ++i) {
            ASSERT_TRUE(LoadLevel(c.level, c.boss));
            ASSERT_LT(i / 2, level->playerRagdolls.size())
                << "no fling of the level left the old view";
            Frames(30);
            PlayerRagdoll& r = *level->playerRagdolls[i / 2];
            const Pose before = Seen();
            const float speed = FlingSideways(r, i % 2 ? -1.f : 1.f);
            if (r.isDead || speed < 12) continue;
            SCOPED_TRACE("ragdoll " + std::to_string(i / 2) +
                         (i % 2 ? ", to the left" : ", to the right"));
            // Until it dies, comes to rest or has left the level for good (off its end, falling).
            int frames = 0, outOfTheOldView = 0, rested = 0;
            for (; frames < 600 && !r.isDead && rested < 30 && Framing()->Follows(HipsOf(r));
                 ++frames) {
                Frames(1);
                const Vec3 hips = HipsOf(r);
                ASSERT_TRUE(InView(hips)) << "frame " << frames << ": hips at " << hips.x << ", "
                                          << hips.y << ", " << hips.z;
                for (engine::Collider* in : engine::Physics::OverlapSphere(
                         VCam().Position(), 0.25f, engine::Physics::DefaultRaycastLayers, false))
                    ASSERT_NE(in->GetComponentInParent<engine::RigidBody>(), nullptr)
                        << "frame " << frames << ": the camera is inside " << in->Owner()->Name();
                if (!InView(before, hips)) ++outOfTheOldView;
                rested = Resting(r) ? rested + 1 : 0;
            }
            leftTheOldView = outOfTheOldView > 10;
            if (!r.isDead) continue;
            // The place of the death stays in view a while, wherever the body goes on to.
            const Vec3 died = HipsOf(r);
            for (int k = 0; k < 60; ++k) {
                Frames(1);
                ASSERT_TRUE(InView(died)) << "after the death, frame " << k;
            }
        }
    }
}

TEST_F(LevelCameraTest, CameraHoldsStillWhileAFingerDrags) {
    ASSERT_TRUE(LoadLevel(0));
    Frames(30);
    // A second ragdoll far out of the level's framing: the camera sets off towards it.
    PlayerRagdoll* far = AddRagdoll({7, 0, 3});
    ASSERT_NE(far, nullptr);
    Frames(6);
    const Vec3 moving = Framing()->Shift();
    Frames(1);
    ASSERT_NE(Framing()->Shift(), moving) << "precondition: the camera is on its way";
    PlayerRagdoll& r = *level->playerRagdolls[0];
    const Pose pressed = Seen();
    const Vec3 vcamAt = VCam().Position();
    const float w = static_cast<float>(engine::Screen::Width()),
                h = static_cast<float>(engine::Screen::Height());
    In().InjectPointerDown(ScreenOf(HipsOf(r)));
    // Up, out to both edges and back, the wheel turned on the way.
    const engine::Vec2 route[] = {
        {w * 0.5f, h * 0.8f}, {w * 0.02f, h * 0.7f}, {w * 0.98f, h * 0.4f}, {w * 0.5f, h * 0.5f}};
    int frame = 0;
    for (const engine::Vec2& to : route) {
        const engine::Vec2 from = engine::Input::MousePosition();
        for (int i = 1; i <= 25; ++i, ++frame) {
            In().InjectPointerMove(from + (to - from) * (static_cast<float>(i) / 25));
            if (i == 10) In().InjectScroll(0.3f);
            Frames(1);
            const Pose now = Seen();
            ASSERT_EQ(VCam().Position(), vcamAt) << "frame " << frame;
            ASSERT_EQ(now.position, pressed.position) << "frame " << frame;
            ASSERT_EQ(now.rotation, pressed.rotation) << "frame " << frame;
            ASSERT_EQ(now.fov, pressed.fov) << "frame " << frame;
        }
    }
    In().InjectPointerUp(engine::Input::MousePosition());
    Frames(1);
    // Let go: it moves again and frames the far ragdoll.
    Frames(5);
    EXPECT_NE(VCam().Position(), vcamAt);
    Frames(180);
    EXPECT_TRUE(InView(HipsOf(*far)));
}

TEST_F(LevelCameraTest, EasesBackToTheLevelsFramingWhenCalmWithNoOvershoot) {
    struct Case {
        const char* name;
        bool fling;  // else: a ragdoll out of the level's framing is killed where it stands
    };
    for (const Case& c : {Case{"after a flung ragdoll's death", true},
                          Case{"after a death off the level's view", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadLevel(0));
        Frames(30);
        const Pose own = Own();
        if (c.fling) {
            // A second ragdoll out of the way, inside the level's view: the level goes on.
            ASSERT_NE(AddRagdoll({0, 0, 4}), nullptr);
            Frames(30);
            PlayerRagdoll& r = *level->playerRagdolls[0];
            FlingSideways(r, 1);
            ASSERT_TRUE(FramesUntil([&] { return r.isDead; }, 600));
        } else {
            PlayerRagdoll* far = AddRagdoll({-7, 0, 4});
            ASSERT_NE(far, nullptr);
            ASSERT_FALSE(InView(own, HipsOf(*far))) << "precondition: out of the level's own view";
            ASSERT_TRUE(FramesUntil([&] { return InView(HipsOf(*far)); }, 300));
            Frames(30);
            far->JointBroken();
            Frames(1);
            ASSERT_FALSE(Framing()->Calm()) << "the place of the death is held";
        }
        ASSERT_TRUE(FramesUntil([&] { return Framing()->Calm(); }, 600));
        ASSERT_EQ(LivingRagdolls(), 1) << "the level goes on";
        float distance = engine::Distance(VCam().Position(), own.position);
        float fov = level->vCam->fieldOfView;
        EXPECT_GT(distance, 1) << "precondition: the camera had moved away";
        Vec3 shift = Framing()->Shift();
        int frames = 0;
        for (; frames < 600 && (distance > 0 || fov != 60); ++frames) {
            Frames(1);
            ASSERT_EQ(manager->CurrentLevelInstance(), level) << "frame " << frames;
            ASSERT_TRUE(Framing()->Calm()) << "frame " << frames;
            const float d = engine::Distance(VCam().Position(), own.position);
            ASSERT_LE(d, distance + 1e-5f)
                << "frame " << frames << ": never away from the level's framing";
            ASSERT_LE(level->vCam->fieldOfView, fov) << "frame " << frames;
            // On each axis it comes back from its own side and stops there: no overshoot.
            const Vec3 s = Framing()->Shift();
            ASSERT_GE(s.x * shift.x, 0) << "frame " << frames;
            ASSERT_GE(s.y * shift.y, 0) << "frame " << frames;
            ASSERT_GE(s.z, 0) << "frame " << frames;
            ASSERT_LE(std::fabs(s.x), std::fabs(shift.x)) << "frame " << frames;
            ASSERT_LE(std::fabs(s.z), std::fabs(shift.z)) << "frame " << frames;
            shift = s;
            distance = d;
            fov = level->vCam->fieldOfView;
        }
        EXPECT_LT(frames, 480) << "back within 8 s";
        EXPECT_EQ(Framing()->Shift(), Vec3{});
        EXPECT_NEAR(engine::Distance(VCam().Position(), own.position), 0, 1e-5f);
        EXPECT_EQ(level->vCam->fieldOfView, 60);
    }
}

TEST_F(LevelCameraTest, StaysInFrontOfAWallAndWidensItsViewInstead) {
    ASSERT_TRUE(LoadLevel(0));
    Frames(30);
    const Pose own = Own();
    // A wall 1 m behind the camera, and a ragdoll the camera would back off 5 m to show.
    engine::SceneObject* wall = Create("Wall");
    wall->GetTransform().SetPosition(own.position + Vec3{0, 0, -1.5f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({60, 30, 1});
    PlayerRagdoll* far = AddRagdoll({4.5f, 0, -2});
    ASSERT_NE(far, nullptr);
    ASSERT_FALSE(InView(own, HipsOf(*far)));
    const float wallFront = own.position.z - 1;
    float widest = 60;
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1);
        ASSERT_GE(VCam().Position().z, wallFront + 0.29f)
            << "frame " << frame << ": in front of the wall";
        widest = std::max(widest, level->vCam->fieldOfView);
    }
    EXPECT_TRUE(InView(HipsOf(*far))) << "a wider view shows it";
    EXPECT_GT(widest, 61);
    // Back into the level's own framing: the view narrows back to the level's own.
    far->JointBroken();
    ASSERT_TRUE(
        FramesUntil([&] { return Framing()->Calm() && level->vCam->fieldOfView == 60; }, 900));
}

TEST_F(LevelCameraTest, ALevelsOwnCameraMoveIsItsNewFraming) {
    ASSERT_TRUE(LoadLevel(0));
    Frames(30);
    // A follow volume moves the camera to its second framing; the framing goes along with it.
    engine::SceneObject* volume = Create("Follow");
    auto* follow = volume->AddComponent<LevelCameraFollow>();
    follow->vCam = level->vCam;
    follow->followTarget = &volume->GetTransform();
    auto* limb =
        Limb(*level->playerRagdolls[0], "Armature/Hips/Spine")->GetComponent<engine::Collider>();
    ASSERT_NE(limb, nullptr);
    follow->OnTriggerEnter(limb);
    Frames(90);
    EXPECT_NEAR(VCam().Position().y, 20, 1e-3f);
    EXPECT_NEAR(VCam().Position().z, -30, 1e-3f);
    EXPECT_NEAR(Seen().position.z, -30, 1e-3f) << "the main camera took it";
}

TEST_F(LevelCameraTest, TheReplayRecordsTheCameraThatFollowedTheThrow) {
    ASSERT_TRUE(LoadLevel(0));
    Frames(30);
    PlayerRagdoll& r = *level->playerRagdolls[0];
    FlingSideways(r, -1);
    const int first = GetEngine().Replay().FrameCount();
    std::vector<Pose> live;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        live.push_back({camera->GetTransform().Position(), camera->GetTransform().Rotation(),
                        camera->fieldOfView});
    }
    const engine::ReplayRecorder& rec = GetEngine().Replay();
    ASSERT_EQ(rec.FrameCount(), first + 90);
    engine::ReplayReader reader(rec);
    float travelled = 0;
    for (int i = 0; i < 90; ++i) {
        ASSERT_TRUE(reader.Read(first + i));
        EXPECT_EQ(reader.Camera().position, live[i].position) << i;
        EXPECT_EQ(reader.Camera().rotation, live[i].rotation) << i;
        EXPECT_EQ(reader.Camera().fieldOfView, live[i].fov) << i;
        travelled =
            std::max(travelled, engine::Distance(reader.Camera().position, live[0].position));
    }
    EXPECT_GT(travelled, 2) << "the recorded camera went along with the throw";
}

}  // namespace
