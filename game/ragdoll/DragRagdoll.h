#pragma once
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace engine {
class LineRenderer;
}

/// A simpler dragger for special levels: a press hooks the body under the pointer and a
/// stiff pull draws it towards the pointer, 10 m in front of the camera, until it strays more
/// than maxDistance from this object. Releasing the pointer does not let go.
class DragRagdoll : public engine::Component {
    COMPONENT(DragRagdoll)
public:
    /// Defaults to the main camera.
    engine::Ref<engine::Camera> mainCamera;
    /// Defaults to the line renderer on this object.
    engine::Ref<engine::LineRenderer> lineRenderer;
    /// Spring of the joint and strength of the pull per metre.
    float springForce = 1000;
    /// The drag ends when the body is farther than this from this object.
    float maxDistance = 5;
    /// A body is hooked.
    bool isDragging = false;
    /// The hooked body.
    engine::Ref<engine::RigidBody> targetRigidbody;
    /// The spring joint on this object.
    engine::Ref<engine::SpringJoint> springJoint;

    static void Reflect(engine::Reflector<DragRagdoll>& r);

    void Start() override;
    void Update() override;

private:
    // Depth in front of the camera at which the pointer is placed in the world.
    static constexpr float kPointerDepth = 10.f;
};
