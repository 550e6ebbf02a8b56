#pragma once
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/components/PhysicsTypes.h"
#include "engine/scene/Scene.h"

namespace engine {

class RigidBody;
class Collider;
class ConfigurableJoint;
class SpringJoint;

/// The physics world of one scene and the glue between it and the components: it creates
/// bodies, colliders and joints as components come and go, moves code-driven bodies before each
/// step, writes simulated poses back to transforms after it, and dispatches joint-break,
/// contact and trigger callbacks in the world's deterministic order.
class PhysicsSystem : public SceneSystem {
public:
    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem() override;

    physics::PhysicsWorld& World() { return *world_; }
    void FixedStep(float h) override;
    void OnLayerChanged(SceneObject* object) override;

    /// The system of the scene `component` lives in.
    static PhysicsSystem& Of(const Component& component);
    static PhysicsSystem* Find(const Component& component);

    // Registration, called by the components.
    void AddBody(RigidBody* body);
    void RemoveBody(RigidBody* body);
    /// A collider enters the world at the next step or query, or as soon as a rigid body above
    /// it enters: colliders and bodies of one object then meet without a detour through a
    /// static body.
    void QueueCollider(Collider* collider);
    /// Puts queued colliders into the world now; unless `final`, those whose rigid body is
    /// still on its way in keep waiting for it.
    void FlushColliders(bool final = false);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void QueueJoint(ConfigurableJoint* joint);
    /// Puts the colliders and joints waiting for the next step into the world now. A joint's
    /// rest pose is the pose its bodies have when it enters, so code that builds an object and
    /// then poses its bodies lets the object's joints in first.
    void EnterPending() {
        FlushColliders(true);
        CreatePendingJoints();
    }
    void RemoveJoint(ConfigurableJoint* joint);
    void QueueSpring(SpringJoint* spring);
    void RemoveSpring(SpringJoint* spring);

    /// Appends to `out` the dynamic bodies whose centre of mass lies below height `y`, in the
    /// order they entered the world (kinematic bodies go where code puts them: never listed).
    void DynamicBodiesBelow(float y, std::vector<RigidBody*>& out) const;
    /// Steps taken in this scene.
    uint64_t StepCount() const { return world_->StepCount(); }

private:
    void CreatePendingJoints();
    void SyncBeforeStep();
    void SyncAfterStep();
    void DispatchEvents();
    // The shape description of `c` in the frame of `rb` (or of its own static body).
    physics::ColliderDesc DescOf(Collider* c, RigidBody* rb) const;

    Scene& scene_;
    std::unique_ptr<physics::PhysicsWorld> world_;
    std::vector<RigidBody*> bodies_;  // creation order, a body before those below it
    std::vector<Collider*> statics_;  // colliders on their own static bodies
    std::vector<Ref<ConfigurableJoint>> pendingJoints_;
    std::vector<Ref<SpringJoint>> pendingSprings_;
    std::vector<Ref<Collider>> pendingColliders_;
    std::vector<Ref<Collider>> flushing_;    // FlushColliders' buffer, kept for its room
    std::vector<Collider*> carriedScratch_;  // RemoveBody's walk of the colliders it carried
    std::vector<Ref<ConfigurableJoint>> joints_;
    Collision scratch_;  // reused for every contact callback of a step
    // Component::LiveGeneration() when the colliders' stay listening was last reset.
    uint64_t liveGeneration_ = ~uint64_t{0};
};

/// Scene queries in the active scene, and the current engine's physics settings.
class Physics {
public:
    /// Every layer except "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t AllLayers = ~0u;
    static constexpr float Infinity = physics::kUnlimited;

    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers, bool hitTriggers = true);
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              bool hitTriggers = true);
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                           bool hitTriggers = true);
    static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius,
                                                uint32_t layerMask = AllLayers,
                                                bool hitTriggers = true);

    /// Gravity of the current engine's scenes, now and after loads.
    static Vec3 Gravity();
    static void SetGravity(Vec3 g);
    /// Whether layers a and b pass through each other, in the current engine's scenes.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// World settings of the current engine, used for its scenes built from now on (with no
    /// engine: an error, and a copy that reaches no world).
    static physics::WorldSettings& Settings();
};

}  // namespace engine
