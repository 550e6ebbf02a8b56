#pragma once
#include "engine/input/Input.h"
#include "engine/math/Vec3.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class LineRenderer;
}
class BodyBoundHandler;

/// The player's hand: a press grabs the limb or loose body under the finger with a soft
/// spring, moving the finger drags it at the depth where it was grabbed, and lifting the finger
/// lets it fly. Announces every drag frame on the event hub, tightens the grabbed ragdoll's
/// binding while the drag lasts, draws the spring line and moves the on-screen hand.
class DragRigidbodyBetter : public engine::Component {
    COMPONENT(DragRigidbodyBetter)
public:
    /// Spring strength of the drag spring.
    float Spring = 50;
    /// Damper of the drag spring.
    float Damper = 5;
    /// Linear drag of the grabbed body while dragged.
    float Drag = 10;
    /// Angular drag of the grabbed body while dragged.
    float AngularDrag = 5;
    /// Slack of the spring before it pulls, metres.
    float Distance = 0.2f;
    /// Metres of grab depth per unit of scroll-wheel movement.
    float ScrollWheelSensitivity = kDefaultScrollWheelSensitivity;
    static constexpr float kDefaultScrollWheelSensitivity = 5;
    /// Metres the grab depth moves per scroll-wheel notch at the default sensitivity.
    static constexpr float kMetresPerNotch =
        engine::Input::kScrollAxisPerNotch * kDefaultScrollWheelSensitivity;
    /// Scroll-wheel notches that move the grab depth by `metres` (default sensitivity): how a
    /// scripted finger carries a body nearer or farther.
    static constexpr float NotchesFor(float metres) { return metres / kMetresPerNotch; }
    /// Optional template of the line drawn between finger and body.
    engine::Ref<engine::LineRenderer> SpringRenderer;
    /// Number in the name of the next dragger object.
    int m_SpringCount = 1;
    /// The drag spring, made on the first grab and reused.
    engine::Ref<engine::SpringJoint> m_SpringJoint;
    /// The clone of SpringRenderer under the dragger object.
    engine::Ref<engine::LineRenderer> m_SpringRenderer;
    /// The on-screen hand cursor (a user-interface picture).
    engine::Ref<engine::SceneObject> hand;
    /// The pointer went down in this frame.
    bool isClicked = false;
    /// The collider chosen by the last successful grab search.
    engine::Ref<engine::Collider> closestRagdollCollider;
    /// The main camera, taken when the component starts.
    engine::Ref<engine::Camera> mainCamera;
    /// The layer named "UI", taken when the component starts.
    int UILayer = -1;
    /// Radius of the grab search, metres.
    float sphereCastRadius = 0.5f;
    /// Binding of the last grabbed ragdoll.
    engine::Ref<BodyBoundHandler> handler;
    /// The point the dragger is moving towards.
    engine::Vec3 jointAttachPos;

    static void Reflect(engine::Reflector<DragRigidbodyBetter>& r);

    /// The pointer lies over a user-interface object on the UI layer.
    bool IsPointerOverUIElement() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // IsPointerOverUIElement's hits, kept for their room.
    mutable std::vector<engine::UIRaycastResult> uiHits_;
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t kGrabLayers = ~(1u << 2);

    // The grab search: the collider whose object origin lies nearest the sphere cast's hit.
    void FindClosestCollider(const engine::Ray& ray);
    // The dragger object with its kinematic body, spring and line clone.
    engine::SpringJoint* CreateDragger();
    void UpdatePinnedSprings();
    void UpdateHand();
    engine::Routine DragObject(float distance);
    // Gives the body back its drags, lets go of it and announces the end of the drag.
    void EndDrag();
    // Forgets the chosen collider and hides the line.
    void HideSpring();

    // The drag in progress and the drags its body had before.
    struct ActiveDrag {
        bool active = false;
        float drag = 0;
        float angularDrag = 0;
    };
    ActiveDrag drag_;
    engine::RoutineHandle dragRoutine_;
};
