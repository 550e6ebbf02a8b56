// Existence tests: a destroyed object reads as missing through every kind of Ref.
#include "game/helpers/ExtensionMethods.h"

#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class ExtensionMethodsTest : public testing_support::EngineFixture {};

// Each reference is checked twice, while its object lives and after destruction. The Ref variables
// stay in scope throughout, so holding one must not make a dead object count as present.
TEST_F(ExtensionMethodsTest, DestroyedObjectsCountAsMissingThroughRefs) {
    auto* o = Create("Limb");
    Ref<SceneObject> go = o;
    Ref<Transform> trans = &o->GetTransform();
    Ref<RigidBody> rb = o->AddComponent<RigidBody>();
    Ref<ConfigurableJoint> joint = o->AddComponent<ConfigurableJoint>();
    Ref<SpringJoint> spring = o->AddComponent<SpringJoint>();
    // The same rigid body again, this time through a Ref to its base type.
    Ref<Component> component = rb.Get();

    EXPECT_TRUE(ExtensionMethods::IsNotNull(go));
    EXPECT_TRUE(ExtensionMethods::IsNotNull(trans));
    EXPECT_TRUE(ExtensionMethods::IsNotNull(rb));
    EXPECT_TRUE(ExtensionMethods::IsNotNull(joint));
    EXPECT_TRUE(ExtensionMethods::IsNotNull(spring));
    EXPECT_TRUE(ExtensionMethods::NotNull(component));
    EXPECT_TRUE(ExtensionMethods::IsNotNull(o)) << "raw pointers: present while alive";

    // The frame lets the destruction finish before the checks. From here on the raw pointer o
    // dangles, which is why it is not tested again.
    Destroy(o);
    Frames(1);
    EXPECT_TRUE(ExtensionMethods::IsNull(go)) << "a reference is still held, yet it is missing";
    EXPECT_TRUE(ExtensionMethods::IsNull(trans));
    EXPECT_TRUE(ExtensionMethods::IsNull(rb));
    EXPECT_TRUE(ExtensionMethods::IsNull(joint));
    EXPECT_TRUE(ExtensionMethods::IsNull(spring));
    EXPECT_TRUE(ExtensionMethods::IsNull(component));
    EXPECT_FALSE(ExtensionMethods::NotNull(component));
    // A bare nullptr has no pointee type, so the cast supplies one.
    EXPECT_TRUE(ExtensionMethods::IsNull(static_cast<const RigidBody*>(nullptr)));
}

}  // namespace
