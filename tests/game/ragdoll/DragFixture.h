#pragma once
// The ragdoll fixture plus a main camera, the drag component and the pointer: presses, moves
// and releases injected at screen points, and counters for the drag events of the hub.
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/ragdoll/DragRigidbodyBetter.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace ragdoll_test {

/// Records OnDragging, OnDragTnt and OnDragEnd in the order they arrive.
class DragEventLog {
public:
    DragEventLog() {
        EventManager::OnDragging.Subscribe(this, [this](engine::RigidBody* rb) {
            dragged.push_back(rb);
            order.push_back('D');
        });
        EventManager::OnDragTnt.Subscribe(this, [this](bool on) {
            tnt.push_back(on);
            order.push_back(on ? 'T' : 't');
        });
        EventManager::OnDragEnd.Subscribe(this, [this] {
            ++ends;
            order.push_back('E');
        });
    }
    ~DragEventLog() {
        EventManager::OnDragging.Unsubscribe(this);
        EventManager::OnDragTnt.Unsubscribe(this);
        EventManager::OnDragEnd.Unsubscribe(this);
    }
    DragEventLog(const DragEventLog&) = delete;
    DragEventLog& operator=(const DragEventLog&) = delete;
    void Clear() {
        dragged.clear();
        tnt.clear();
        order.clear();
        ends = 0;
    }

    std::vector<engine::RigidBody*> dragged;
    std::vector<bool> tnt;
    std::string order;  // D dragging, T / t drag-tnt true / false, E end
    int ends = 0;
};

class DragFixture : public RagdollFixture {
protected:
    void SetUp() override {
        auto* cam = Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 1.2f, -6});
        camera = cam->AddComponent<engine::Camera>();
        dragObject = Create("Drag");
        drag = dragObject->AddComponent<DragRigidbodyBetter>();
        // Stiff enough to lift a whole ragdoll by one limb.
        drag->Spring = 4000;
        drag->Damper = 60;
    }

    engine::Input& In() { return GetEngine().GetInput(); }
    /// Where `world` appears on the screen.
    engine::Vec2 ScreenOf(engine::Vec3 world) const {
        engine::Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// The pointer goes down at `screen` and the frame runs.
    void Press(engine::Vec2 screen) {
        In().InjectPointerDown(screen);
        Frames(1);
    }
    /// The held pointer moves to `screen` over `frames` frames in equal steps.
    void MoveTo(engine::Vec2 screen, int frames = 1) {
        const engine::Vec2 from = engine::Input::MousePosition();
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            In().InjectPointerMove(from + (screen - from) * t);
            Frames(1);
        }
    }
    void Release() {
        In().InjectPointerUp(engine::Input::MousePosition());
        Frames(1);
    }
    /// The body on the drag spring now, or null.
    engine::RigidBody* Held() const {
        engine::SpringJoint* joint = drag->m_SpringJoint.Get();
        return joint ? joint->ConnectedBody().Get() : nullptr;
    }
    /// A free box with a body, gravity off so that it stays where it is put.
    engine::RigidBody* FloatingBox(engine::Vec3 at, engine::Vec3 size = {0.3f, 0.3f, 0.3f}) {
        auto* o = Create("Box");
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        auto* body = o->AddComponent<engine::RigidBody>();
        body->SetUseGravity(false);
        return body;
    }

    engine::Camera* camera = nullptr;
    engine::SceneObject* dragObject = nullptr;
    DragRigidbodyBetter* drag = nullptr;
};

}  // namespace ragdoll_test
