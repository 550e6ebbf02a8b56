// Transform, component and one-shot sound helpers on a live scene.
#include "game/helpers/HelperFunctions.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using Kestrelan::Tools::HelperFunctions;
using H = HelperFunctions;

class HelperFunctionsTest : public testing_support::EngineFixture {
protected:
    // A child of a moved, turned and scaled parent: world and local values differ.
    Transform& Child() {
        // The parent's scale doubles the local position (1, 2, 3) to (2, 4, 6), its quarter turn
        // about y makes that (6, 4, -2), and its position moves it to (16, 4, -2) in the world.
        // Mixing up the two spaces therefore shows in every coordinate.
        auto* parent = Create("Parent");
        parent->GetTransform().SetPosition({10, 0, 0});
        parent->GetTransform().SetEulerAngles({0, 90, 0});
        parent->GetTransform().SetLocalScale({2, 2, 2});
        auto* child = Create("Child", &parent->GetTransform());
        child->GetTransform().SetLocalPosition({1, 2, 3});
        child->GetTransform().SetLocalEulerAngles({0, 0, 30});
        child->GetTransform().SetLocalScale({3, 3, 3});
        return child->GetTransform();
    }
};

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(HelperFunctionsTest, ResetsWorkInLocalOrWorldSpace) {
    Transform& a = Child();
    H::LocalReset(a);
    ExpectNear(a.LocalPosition(), {}, "local position");
    // A zero local position puts the child exactly where its parent is.
    ExpectNear(a.Position(), {10, 0, 0}, "at the parent");
    ExpectNear(a.LocalScale(), {3, 3, 3}, "scale kept without resetScale");
    Transform& b = Child();
    // The flag asks for the scale to be reset too. That affects the local scale only, so the child
    // still appears at its parent's scale of 2.
    H::Reset(b, true);
    ExpectNear(b.Position(), {}, "world origin");
    EXPECT_LT(Angle(b.Rotation(), Quat::Identity()), 0.01f);
    ExpectNear(b.LocalScale(), {1, 1, 1}, "local scale one");
    // Starts from the world origin left by Reset. The parent is offset and turned, so writing
    // local coordinates here would end somewhere else.
    H::SetY(b, 5);
    H::AddX(b, 2);
    ExpectNear(b.Position(), {2, 5, 0}, "world coordinates");
}

TEST_F(HelperFunctionsTest, CopiesPositionAndRotationButNotScale) {
    Transform& source = Child();
    auto& local = Create("Local")->GetTransform();
    // The receiving object has no parent, so its world values equal its local ones and show
    // directly which set was copied.
    H::CopyTransformValuesFrom(local, source, true);
    ExpectNear(local.Position(), {1, 2, 3}, "local values on a root");
    ExpectNear(local.EulerAngles(), {0, 0, 30}, "local rotation");
    auto& world = Create("World")->GetTransform();
    H::CopyTransformValuesFrom(world, source);
    ExpectNear(world.Position(), source.Position(), "world position");
    EXPECT_LT(Angle(world.Rotation(), source.Rotation()), 0.01f);
    ExpectNear(world.LocalScale(), {1, 1, 1}, "scale untouched");
}

TEST_F(HelperFunctionsTest, LookRotationsFaceTowardsAndAwayFromTheTarget) {
    auto& self = Create("Self")->GetTransform();
    self.SetPosition({1, 0, 0});
    auto* target = Create("Target");
    target->GetTransform().SetPosition({1, 0, 5});
    // Multiplying a rotation by the forward axis gives the direction it faces: from (1, 0, 0) to
    // the target at (1, 0, 5) that is +z, and to the point (4, 0, 0) it is +x.
    ExpectNear(H::GetLookAtRotation(self, *target) * Vec3::Forward(), {0, 0, 1}, "towards");
    ExpectNear(H::GetLookAtRotation(self, Vec3{4, 0, 0}) * Vec3::Forward(), {1, 0, 0},
               "towards a point");
    // Unlike the calls above, which only return a rotation, this one turns self.
    H::LookAwayFrom(self, target->GetTransform());
    ExpectNear(self.Forward(), {0, 0, -1}, "away");
}

TEST_F(HelperFunctionsTest, ComponentHelpersReuseWhatIsThere) {
    auto* o = Create("Holder");
    auto* first = H::GetOrAddComponent<Text>(o);
    // Passing a component instead of an object searches the object that owns it.
    EXPECT_EQ(H::GetOrAddComponent<Text>(first), first);
    EXPECT_TRUE(H::HasComponent<Text>(o));
    EXPECT_FALSE(H::HasComponent<Text>(Create("Empty")));
    EXPECT_NE(H::AddComponent<Text>(first), first) << "AddComponent always adds";
    EXPECT_EQ(o->GetComponents<Text>().size(), 2u);
    // A null object yields null rather than a crash; the cast selects the object form.
    EXPECT_EQ(H::GetOrAddComponent<Text>(static_cast<SceneObject*>(nullptr)), nullptr);
}

TEST_F(HelperFunctionsTest, PlayClipAtPointPlaysOnceAndCleansUp) {
    AudioClip clip;
    clip.length = 0.5f;
    AudioSource* source = H::PlayClipAtPoint(&clip, {1, 2, 3}, 0.5f, 1.5f, -1);
    ASSERT_TRUE(source);
    // A Ref rather than a raw pointer, so the test can still ask about the object after it has
    // been destroyed.
    Ref<SceneObject> go = source->Owner();
    EXPECT_EQ(go->Name(), "One-shot audio");
    ExpectNear(go->GetTransform().Position(), {1, 2, 3}, "placed");
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_EQ(source->pitch, 1.5f);
    EXPECT_EQ(source->panStereo, -1);
    // Still present at 0.45 s and gone at 0.55 s. At pitch 1.5 the 0.5 s clip would be over after
    // about 0.33 s, so the lifetime follows the clip's length and not the pitch.
    GetEngine().Advance(0.45);
    EXPECT_TRUE(go);
    GetEngine().Advance(0.1);
    EXPECT_FALSE(go) << "destroyed after the clip's length";

    EXPECT_EQ(H::Play(&clip)->Owner()->GetTransform().Position(), Vec3::Zero());
    // Must exist before the call, so that it catches the message about the missing clip.
    LogCapture log;
    EXPECT_EQ(H::Play(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("no clip"));
}

}  // namespace
