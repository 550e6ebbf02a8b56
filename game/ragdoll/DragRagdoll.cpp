/*
 * A press raycasts for a body and hooks it to this object's spring joint; on later frames Update
 * pulls it towards the pointer and redraws the line between the two. The state lives in isDragging
 * and targetRigidbody together, and pulling and drawing need both. The drag ends by distance, or
 * is replaced by a new press.
 */
#include "game/ragdoll/DragRagdoll.h"

#include "engine/input/Input.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/LineRenderer.h"

REGISTER_COMPONENT(DragRagdoll);

void DragRagdoll::Reflect(engine::Reflector<DragRagdoll>& r) {
    r.Field("mainCamera", &DragRagdoll::mainCamera);
    r.Field("lineRenderer", &DragRagdoll::lineRenderer);
    r.Field("springForce", &DragRagdoll::springForce);
    r.Field("maxDistance", &DragRagdoll::maxDistance);
}

void DragRagdoll::Start() {
    if (!mainCamera) mainCamera = engine::Camera::Main();
    if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = lineRenderer.Get()) line->SetPositionCount(2);
    springJoint = GetComponent<engine::SpringJoint>();
    if (engine::SpringJoint* joint = springJoint.Get()) {
        // Keeps the joint from working out its own connected anchor, which would override the one
        // set on a press.
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedBody(nullptr);
    }
}

void DragRagdoll::Update() {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    // The desktop pointer plays the part of the finger.
    const engine::Vec2 pointer = engine::Input::MousePosition();
    const engine::Vec3 target = camera->ScreenToWorldPoint({pointer.x, pointer.y, kPointerDepth});

    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Ray ray = camera->ScreenPointToRay({pointer.x, pointer.y, 0});
        engine::RaycastHit hit;
        // A press that hits nothing leaves a running drag as it was and only skips this frame's
        // pull and line update.
        if (!engine::Physics::Raycast(ray.origin, ray.direction, hit)) return;
        // Hitting a collider without a body stores null, which stops the pull and the line even if
        // isDragging is still set from before.
        targetRigidbody = hit.rigidbody;
        if (!hit.rigidbody) return;
        isDragging = true;
        if (engine::SpringJoint* joint = springJoint.Get()) {
            joint->SetConnectedBody(hit.rigidbody);
            joint->SetSpring(springForce);
            joint->SetDamper(0);
            // Zero in the body's local space, so the spring holds the body at its origin rather
            // than at the point that was hit.
            joint->SetConnectedAnchor({});
        }
    } else if (engine::RigidBody* body = targetRigidbody.Get(); isDragging && body) {
        // The force grows with the gap: 2 m from the target at springForce 1000 gives 2000. The
        // frame of the press only hooks, so pulling starts with the next Update.
        body->AddForce((target - body->Position()) * springForce);
        // Measured from this object, not from the pointer, so a far pointer alone does not end the
        // drag.
        if (engine::Distance(body->Position(), GetTransform().Position()) > maxDistance) {
            isDragging = false;
            if (engine::SpringJoint* joint = springJoint.Get()) joint->SetConnectedBody(nullptr);
        }
    }
    if (!isDragging) return;
    engine::RigidBody* body = targetRigidbody.Get();
    engine::LineRenderer* line = lineRenderer.Get();
    if (!body || !line) return;
    line->SetPosition(0, GetTransform().Position());
    line->SetPosition(1, body->Position());
}
