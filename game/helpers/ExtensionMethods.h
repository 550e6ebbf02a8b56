#pragma once
// Existence tests on scene references. A destroyed object counts as missing, which only a Ref
// can tell: its target reads as null once destroyed. A raw pointer cannot tell (it dangles),
// so it is tested against null alone and is only good for the call it was handed to; keep Refs
// in fields and test those.
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"

class ExtensionMethods {
public:
    ExtensionMethods() = delete;

    // Components.
    /// No component, or a destroyed one.
    static bool IsNull(const engine::Ref<engine::Component>& component) { return !component; }
    static bool IsNull(const engine::Component* component) { return component == nullptr; }
    static bool NotNull(const engine::Ref<engine::Component>& component) {
        return !IsNull(component);
    }
    static bool NotNull(const engine::Component* component) { return !IsNull(component); }

    // Scene objects.
    static bool IsNull(const engine::Ref<engine::SceneObject>& go) { return !go; }
    static bool IsNull(const engine::SceneObject* go) { return go == nullptr; }
    static bool IsNotNull(const engine::Ref<engine::SceneObject>& go) { return !IsNull(go); }
    static bool IsNotNull(const engine::SceneObject* go) { return !IsNull(go); }

    // Transforms.
    static bool IsNull(const engine::Ref<engine::Transform>& trans) { return !trans; }
    static bool IsNull(const engine::Transform* trans) { return trans == nullptr; }
    static bool IsNotNull(const engine::Ref<engine::Transform>& trans) { return !IsNull(trans); }
    static bool IsNotNull(const engine::Transform* trans) { return !IsNull(trans); }

    // Rigid bodies.
    static bool IsNull(const engine::Ref<engine::RigidBody>& rb) { return !rb; }
    static bool IsNull(const engine::RigidBody* rb) { return rb == nullptr; }
    static bool IsNotNull(const engine::Ref<engine::RigidBody>& rb) { return !IsNull(rb); }
    static bool IsNotNull(const engine::RigidBody* rb) { return !IsNull(rb); }

    // Joints (configurable and spring).
    static bool IsNull(const engine::Ref<engine::ConfigurableJoint>& joint) { return !joint; }
    static bool IsNull(const engine::ConfigurableJoint* joint) { return joint == nullptr; }
    static bool IsNotNull(const engine::Ref<engine::ConfigurableJoint>& joint) {
        return !IsNull(joint);
    }
    static bool IsNotNull(const engine::ConfigurableJoint* joint) { return !IsNull(joint); }
    static bool IsNull(const engine::Ref<engine::SpringJoint>& joint) { return !joint; }
    static bool IsNull(const engine::SpringJoint* joint) { return joint == nullptr; }
    static bool IsNotNull(const engine::Ref<engine::SpringJoint>& joint) { return !IsNull(joint); }
    static bool IsNotNull(const engine::SpringJoint* joint) { return !IsNull(joint); }
};
