#include "game/ragdoll/DragRigidbodyBetter.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "game/core/EventManager.h"
#include "game/ragdoll/BodyBoundHandler.h"

REGISTER_COMPONENT(DragRigidbodyBetter);

namespace {
constexpr const char* kCharacterTag = "Character";
// The dragger and the hand close this fraction of their gap per second of frame time.
constexpr float kFollowRate = 10.f;

engine::Vec3 PointerScreenPoint() {
    const engine::Vec2 p = engine::Input::MousePosition();
    return {p.x, p.y, 0};
}

float FollowFraction() {
    return std::clamp(engine::Time::DeltaTime() * kFollowRate, 0.f, 1.f);
}
}  // namespace

void DragRigidbodyBetter::Reflect(engine::Reflector<DragRigidbodyBetter>& r) {
    r.Field("Spring", &DragRigidbodyBetter::Spring, engine::FieldCheck::Between(0, 1e9));
    r.Field("Damper", &DragRigidbodyBetter::Damper, engine::FieldCheck::Between(0, 1e9));
    r.Field("Drag", &DragRigidbodyBetter::Drag);
    r.Field("AngularDrag", &DragRigidbodyBetter::AngularDrag);
    r.Field("Distance", &DragRigidbodyBetter::Distance);
    r.Field("ScrollWheelSensitivity", &DragRigidbodyBetter::ScrollWheelSensitivity);
    r.Field("SpringRenderer", &DragRigidbodyBetter::SpringRenderer);
    r.Field("hand", &DragRigidbodyBetter::hand);
    r.Field("sphereCastRadius", &DragRigidbodyBetter::sphereCastRadius);
}

void DragRigidbodyBetter::Start() {
    mainCamera = engine::Camera::Main();
    UILayer = engine::Layers::NameToLayer("UI");
}

bool DragRigidbodyBetter::IsPointerOverUIElement() const {
    // Asked every frame the pointer is held: the hits go into a kept list.
    engine::EventSystem::RaycastAll(engine::Input::MousePosition(), uiHits_);
    for (const auto& result : uiHits_)
        if (result.layer == UILayer) return true;
    return false;
}

void DragRigidbodyBetter::Update() {
    UpdatePinnedSprings();
    isClicked = engine::Input::GetMouseButtonDown(0);
    if (!isClicked) return;
    // A press on a button belongs to the button.
    if (IsPointerOverUIElement()) return;
    engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(PointerScreenPoint());
    FindClosestCollider(ray);

    engine::Collider* chosen = closestRagdollCollider.Get();
    if (!chosen) return;
    engine::RigidBody* body = chosen->AttachedRigidbody();
    if (!body || body->IsKinematic()) return;

    // A release and a new press in one frame: the old drag ends before the new one begins.
    if (drag_.active) {
        StopRoutine(dragRoutine_);
        EndDrag();
    }
    engine::SpringJoint* joint = m_SpringJoint.Get();
    if (!joint) joint = CreateDragger();

    const engine::Vec3 origin = chosen->GetTransform().Position();
    joint->GetTransform().SetPosition(origin);
    joint->SetAnchor({});
    joint->SetSpring(Spring);
    joint->SetDamper(Damper);
    joint->SetMaxDistance(Distance);
    // The body hangs by the point under the dragger at this moment: the chosen object's origin.
    // Written here rather than left to the joint, which would place it only when it enters the
    // world at the next physics step, after the dragger has moved on.
    joint->SetConnectedAnchor(body->GetTransform().InverseTransformPoint(origin));
    joint->SetConnectedBody(body);

    // Crates and props keep the binding of the last grabbed ragdoll.
    if (body->CompareTag(kCharacterTag)) handler = body->GetComponentInParent<BodyBoundHandler>();

    if (engine::LineRenderer* line = m_SpringRenderer.Get()) line->SetEnabled(true);
    UpdatePinnedSprings();
    dragRoutine_ = StartRoutine(DragObject(engine::Distance(ray.origin, origin)));
}

void DragRigidbodyBetter::FindClosestCollider(const engine::Ray& ray) {
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(ray.origin, sphereCastRadius, ray.direction, hit,
                                     engine::Physics::Infinity, kGrabLayers))
        return;
    engine::Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Nearest object origin, not nearest surface: a press between two limbs takes the limb
    // whose centre is closer. On a tie the earlier result wins.
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(hit.point, sphereCastRadius, kGrabLayers)) {
        const float d = engine::Distance(c->GetTransform().Position(), hit.point);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    if (best) closestRagdollCollider = best;
}

engine::SpringJoint* DragRigidbodyBetter::CreateDragger() {
    engine::SceneObject* dragger = Owner()->GetScene()->CreateObject(
        "Rigidbody dragger-" + std::to_string(m_SpringCount), &GetTransform());
    dragger->GetTransform().SetLocalPosition({});
    dragger->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    auto* joint = dragger->AddComponent<engine::SpringJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    m_SpringJoint = joint;
    ++m_SpringCount;
    if (engine::LineRenderer* tpl = SpringRenderer.Get()) {
        const engine::Transform& t = tpl->GetTransform();
        engine::SceneObject* clone =
            engine::Instantiate(tpl->Owner(), t.Position(), t.Rotation(), &dragger->GetTransform());
        m_SpringRenderer = clone ? clone->GetComponent<engine::LineRenderer>() : nullptr;
    }
    return joint;
}

engine::Routine DragRigidbodyBetter::DragObject(float distance) {
    engine::SpringJoint* joint = m_SpringJoint.Get();
    engine::RigidBody* body = joint ? joint->ConnectedBody().Get() : nullptr;
    drag_ = {true, body ? body->Drag() : 0.f, body ? body->AngularDrag() : 0.f};
    if (body) {
        body->SetDrag(Drag);
        body->SetAngularDrag(AngularDrag);
    }
    engine::Camera* own = GetComponent<engine::Camera>();
    const engine::Ref<engine::Camera> camera = own ? own : mainCamera.Get();
    while (engine::Input::GetMouseButton(0)) {
        distance += engine::Input::GetAxis("Mouse ScrollWheel") * ScrollWheelSensitivity;
        if (engine::Camera* c = camera.Get())
            jointAttachPos = c->ScreenPointToRay(PointerScreenPoint()).GetPoint(distance);
        joint = m_SpringJoint.Get();
        if (joint) {
            engine::Transform& dragger = joint->GetTransform();
            dragger.SetPosition(engine::Lerp(dragger.Position(), jointAttachPos, FollowFraction()));
        }
        if (engine::RigidBody* held = joint ? joint->ConnectedBody().Get() : nullptr) {
            EventManager::DoFireOnDragTnt(true);
            EventManager::DoFireDragging(held);
            if (BodyBoundHandler* h = handler.Get()) h->_isTightlyBound = true;
        } else {
            HideSpring();  // the body was destroyed; the drag runs on until the release
        }
        co_await engine::WaitFrame{};
    }
    EndDrag();
}

void DragRigidbodyBetter::EndDrag() {
    if (!drag_.active) return;
    drag_.active = false;
    dragRoutine_ = {};
    if (engine::SpringJoint* joint = m_SpringJoint.Get()) {
        if (engine::RigidBody* body = joint->ConnectedBody().Get()) {
            body->SetDrag(drag_.drag);
            body->SetAngularDrag(drag_.angularDrag);
            joint->SetConnectedBody(nullptr);
        }
    }
    HideSpring();
    if (BodyBoundHandler* h = handler.Get()) h->_isTightlyBound = false;
    EventManager::DoFireOnDragTnt(false);
    EventManager::DoFireDragEnd();
}

void DragRigidbodyBetter::HideSpring() {
    if (engine::LineRenderer* line = m_SpringRenderer.Get()) line->SetEnabled(false);
    // Forgotten even without a line: a later press on empty space must not grab this again.
    closestRagdollCollider = nullptr;
}

void DragRigidbodyBetter::OnDisable() {
    // The routine dies with the component; end its drag as a release would, or the body would
    // stay on the spring, heavy with drag and tightly bound, when the object comes back.
    EndDrag();
}

void DragRigidbodyBetter::UpdatePinnedSprings() {
    for (engine::Transform* child : GetTransform().Children()) {
        engine::SceneObject* o = child->Owner();
        auto* joint = o->GetComponent<engine::SpringJoint>();
        auto* line = o->GetComponentInChildren<engine::LineRenderer>();
        if (!joint || !line) continue;
        engine::RigidBody* connected = joint->ConnectedBody().Get();
        if (!connected || line->PositionCount() < 2) continue;
        line->SetPosition(0, child->Position());
        line->SetPosition(1, connected->GetTransform().TransformPoint(joint->ConnectedAnchor()));
    }
}

void DragRigidbodyBetter::LateUpdate() {
    UpdateHand();
}

void DragRigidbodyBetter::UpdateHand() {
    engine::SceneObject* h = hand.Get();
    if (!h) return;
    engine::Transform& t = h->GetTransform();
    bool show = false;
    if (engine::Input::GetMouseButton(0) && !IsPointerOverUIElement()) {
        if (!h->ActiveSelf()) {
            // Shows at once where the finger came down, then follows it smoothly.
            t.SetPosition(PointerScreenPoint());
            h->SetActive(true);
            return;
        }
        show = true;
    }
    engine::Vec3 target = PointerScreenPoint();
    if (engine::Camera* camera = mainCamera.Get())
        target = camera->WorldToScreenPoint(camera->ScreenPointToRay(target).origin);
    t.SetPosition(engine::Lerp(t.Position(), target, FollowFraction()));
    h->SetActive(show);
}
