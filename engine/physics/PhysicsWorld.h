#pragma once
// The physics world: a plain API over Bullet that knows nothing of scene objects. The component
// layer owns one world per scene, keeps the handles it gets back and maps the events onto its
// components through the user slots. Vectors and rotations are the engine's math types; angles
// are radians.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/Aabb.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/ColliderDesc.h"
#include "engine/physics/ConfigurableJointDesc.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Id.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Pose.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/SpringDesc.h"
#include "engine/physics/StepEvents.h"
#include "engine/physics/WorldSettings.h"

namespace engine::physics {

/// Every layer bit set: queries see all layers.
inline constexpr uint32_t kAllLayers = ~0u;
/// Stand-in for "no length limit" in casts; the world clamps it to its own extent.
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

/// A deterministic rigid-body world stepped at a fixed rate, one Bullet step per Step(). A fresh
/// world given the same creations in the same order and the same inputs gives bitwise identical
/// results; with more than one thread the same holds for the same thread count. Calls on a
/// missing handle do nothing and getters answer a zero value. Call from one thread: a step with
/// several threads shares Bullet's one task scheduler, so worlds must not step at once.
class PhysicsWorld {
public:
    /// A world built from `settings`, or what is wrong with them (see Validate()).
    static Result<std::unique_ptr<PhysicsWorld>> Create(const WorldSettings& settings);
    /// Settings that fail Validate() are not used: the error is logged and the world is built
    /// from the defaults. Create() is the way to learn of it.
    explicit PhysicsWorld(const WorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- World ---------------------------------------------------------------------------

    /// Seconds per step.
    float StepLength() const;
    /// Steps taken since creation.
    uint64_t StepCount() const;
    /// The broadphase in use: an AxisSweep world that outgrew its capacity runs on Dbvt.
    BroadphaseKind Broadphase() const;
    /// Sets gravity on the world and on every body, waking the sleeping ones it changes.
    void SetGravity(Vec3 gravity);
    /// Threads a step runs on (WorldSettings::threads as resolved; 1: Bullet's single-threaded
    /// world).
    int Threads() const;
    /// Current world gravity.
    Vec3 Gravity() const;
    /// Lets layers `a` and `b` collide or not; existing pairs are re-filtered at once.
    void SetLayerCollision(uint32_t a, uint32_t b, bool collides);
    /// True when layers `a` and `b` may touch.
    bool LayersCollide(uint32_t a, uint32_t b) const;

    /// Advances one fixed step. Before Bullet's step: kinematic targets are applied, triggers are
    /// moved to their owners' poses, constant forces and spring impulses are applied, joint
    /// drives are set, and velocities are recorded for impact speeds. After it: drag, the
    /// angular speed clamp, joint breaks and the contact and trigger diff (see Events()).
    void Step();
    /// What the last Step() produced.
    const StepEvents& Events() const;
    /// False (the default): every staying pair is in Events() each step and every joint's
    /// force is measured. True: only the pairs with a side that may hear stays are reported as
    /// staying (see SetColliderHearsStay; enters and exits are always reported), and only the
    /// joints that can break, or whose force was asked for, are measured. A resting pile then
    /// costs a look at each manifold and nothing more.
    void SetListenersOnly(bool listenersOnly);
    /// Whether a collider may listen to trigger stays (`triggerStays`) or contact stays (every
    /// collider starts hearing both). A solid collider speaks for its whole body: the body's
    /// pairs stay reported while any of its solid colliders hears.
    void SetColliderHearsStay(ColliderId collider, bool triggerStays, bool hears);
    /// Every collider may hear stays again (something that listens may have appeared).
    void SetAllCollidersHearStay();

    // --- Bodies --------------------------------------------------------------------------

    /// Creates a body with no colliders (it gets a unit-cube inertia until it has some).
    BodyId CreateBody(const BodyDesc& desc);
    /// Creates a body with its colliders; it enters the broadphase once, with its final shape.
    /// `ids` receives the colliders' handles in order (it must be as long as `colliders`).
    BodyId CreateBody(const BodyDesc& desc, std::span<const ColliderDesc> colliders,
                      std::span<ColliderId> ids);
    /// Destroys the body with its colliders, and every joint and spring attached to it (without
    /// break events). Its contacts vanish without exit events.
    void DestroyBody(BodyId body);
    /// False once the body is destroyed.
    bool IsAlive(BodyId body) const;

    /// Static, kinematic or dynamic.
    MotionType GetMotionType(BodyId body) const;
    /// Switches static / kinematic / dynamic; the body keeps its pose, velocity is cleared
    /// unless it stays dynamic.
    void SetMotionType(BodyId body, MotionType motion);

    /// The owner's pose (not the centre of mass).
    Pose GetPose(BodyId body) const;
    /// Teleports the body (no velocity is derived from the jump); wakes it.
    void SetPose(BodyId body, const Pose& pose);
    /// Kinematic bodies: reach `pose` at the next step, moving with the matching velocity.
    void MoveKinematic(BodyId body, const Pose& pose);
    /// World position of the centre of mass.
    Vec3 GetCenterOfMass(BodyId body) const;

    /// Mass in kilograms (kept while the body is static or kinematic).
    float GetMass(BodyId body) const;
    /// Changes the mass in place; the inertia scales with it.
    void SetMass(BodyId body, float mass);

    /// Linear velocity of the centre of mass.
    Vec3 GetVelocity(BodyId body) const;
    /// Sets the linear velocity of a dynamic body (wakes it).
    void SetVelocity(BodyId body, Vec3 velocity);
    /// Angular velocity in rad/s, world axes.
    Vec3 GetAngularVelocity(BodyId body) const;
    /// Clamped so that one step never turns the body by pi/4 or more.
    void SetAngularVelocity(BodyId body, Vec3 angularVelocity);
    /// Velocity of the body's material at `worldPoint`.
    Vec3 GetPointVelocity(BodyId body, Vec3 worldPoint) const;
    /// Largest angular speed the world allows (rad/s), just under pi/4 per step.
    float MaxAngularSpeed() const;

    /// Linear drag: v *= 1 / (1 + h * drag) once per step, after the solver.
    float GetLinearDrag(BodyId body) const;
    void SetLinearDrag(BodyId body, float drag);
    /// Angular drag, the same model for angular velocity.
    float GetAngularDrag(BodyId body) const;
    void SetAngularDrag(BodyId body, float drag);
    /// Whether gravity acts on the body.
    bool GetUseGravity(BodyId body) const;
    void SetUseGravity(BodyId body, bool useGravity);
    /// Freeze bits (see Freeze).
    uint8_t GetFreeze(BodyId body) const;
    /// Freeze bits; FreezeAll stops every motion and rotation.
    void SetFreeze(BodyId body, uint8_t freeze);
    /// Layer of the body's solid colliders.
    uint32_t GetLayer(BodyId body) const;
    /// Moves the body's solid colliders to `layer`; old pairs are re-filtered at once.
    void SetLayer(BodyId body, uint32_t layer);

    /// The owner's slots, untouched by the world.
    void* GetUserPointer(BodyId body) const;
    uint64_t GetUserIndex(BodyId body) const;
    void SetUserData(BodyId body, void* userPointer, uint64_t userIndex);

    /// Pushes a dynamic body through its centre of mass (wakes it).
    void AddForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    /// Pushes at a world point; the mass-scaled modes scale by the mass, then act like their
    /// unscaled mode at that point (so a velocity change there also spins the body).
    void AddForceAtPosition(BodyId body, Vec3 force, Vec3 worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// Turns a dynamic body; the mass-scaled modes scale by the world inertia tensor.
    void AddTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Explosion: acts at the body's collider point closest to `centre` (the centre of mass when
    /// `centre` is inside), along the direction from `centre` lowered by `upwardsModifier` to
    /// that point, scaled by 1 - distance / radius and nothing beyond `radius` (0: no fall-off).
    void AddExplosionForce(BodyId body, float force, Vec3 centre, float radius,
                           float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);
    /// Applies `force` every step until cleared.
    void SetConstantForce(BodyId body, const ConstantForce& force);
    /// Stops the constant force.
    void ClearConstantForce(BodyId body);

    /// True while a dynamic body sleeps (it is not simulated until touched or woken).
    bool IsSleeping(BodyId body) const;
    /// The pose of a dynamic body that is awake (false, `pose` untouched, for any other): the
    /// one look-up a pass over the bodies after a step needs.
    bool GetAwakePose(BodyId body, Pose& pose) const;
    /// Puts a dynamic body to sleep now (it wakes when touched or pushed).
    void Sleep(BodyId body);
    /// Wakes a sleeping dynamic body.
    void WakeUp(BodyId body);

    // --- Colliders -----------------------------------------------------------------------

    /// Adds a solid collider (part of the body's shape, mass spread by volume) or a trigger.
    ColliderId AddCollider(BodyId body, const ColliderDesc& desc);
    /// Removes the collider; its pairs vanish without exit events.
    void RemoveCollider(ColliderId collider);
    /// False once the collider or its body is gone.
    bool IsAlive(ColliderId collider) const;
    /// A disabled collider stays registered but touches nothing (its pairs exit).
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    /// The body the collider belongs to.
    BodyId GetColliderBody(ColliderId collider) const;
    /// True for trigger colliders.
    bool IsTrigger(ColliderId collider) const;
    /// Layer of a trigger; solid colliders answer their body's layer.
    uint32_t GetColliderLayer(ColliderId collider) const;
    /// Moves a trigger to `layer` (solid colliders follow their body: use SetLayer).
    void SetColliderLayer(ColliderId collider, uint32_t layer);
    /// The collider's user slots from its description.
    void* GetColliderUserPointer(ColliderId collider) const;
    uint64_t GetColliderUserIndex(ColliderId collider) const;
    /// Point of the collider closest to `point` (`point` itself when inside).
    Vec3 ClosestPoint(ColliderId collider, Vec3 point) const;
    /// World box around the collider at its body's current pose (Bullet's collision margin
    /// included); an empty box at the origin once the collider is gone.
    Aabb GetColliderBounds(ColliderId collider) const;

    // --- Joints --------------------------------------------------------------------------

    /// Creates a configurable joint; the current poses become its rest pose.
    JointId CreateJoint(const ConfigurableJointDesc& desc);
    /// Removes the joint (no break event).
    void DestroyJoint(JointId joint);
    /// False once the joint broke or was destroyed.
    bool IsAlive(JointId joint) const;
    /// Drive about joint X; the new values act from the next step.
    JointDrive GetAngularXDrive(JointId joint) const;
    void SetAngularXDrive(JointId joint, const JointDrive& drive);
    /// Drive about joint Y and Z.
    JointDrive GetAngularYZDrive(JointId joint) const;
    void SetAngularYZDrive(JointId joint, const JointDrive& drive);
    /// Drive target as a joint rotation (identity: the rest pose).
    void SetTargetRotation(JointId joint, Quat rotation);
    /// Newtons above which the joint breaks (infinite: never).
    float GetBreakForce(JointId joint) const;
    void SetBreakForce(JointId joint, float force);
    /// Newton-metres about the anchor above which the joint breaks.
    float GetBreakTorque(JointId joint) const;
    void SetBreakTorque(JointId joint, float torque);
    /// Current joint angles about joint X, Y, Z (0 at the rest pose).
    Vec3 GetJointAngles(JointId joint) const;
    /// Force and torque (about the anchor) the joint carried on its connected side last step.
    /// With SetListenersOnly(true) only joints that can break are measured from the start
    /// (measuring costs the solver a pass over every joint row); an unbreakable joint reports
    /// zero until the step after its force or torque is first asked for.
    Vec3 GetJointForce(JointId joint) const;
    Vec3 GetJointTorque(JointId joint) const;

    // --- Springs -------------------------------------------------------------------------

    /// Creates a slack spring; it acts before every step from now on.
    SpringId CreateSpring(const SpringDesc& desc);
    /// Replaces every setting of the spring (bodies, anchors, stiffness, slack).
    void SetSpring(SpringId spring, const SpringDesc& desc);
    /// The spring's current settings.
    SpringDesc GetSpring(SpringId spring) const;
    /// Removes the spring.
    void DestroySpring(SpringId spring);
    /// False once the spring or its body is gone.
    bool IsAlive(SpringId spring) const;

    // --- Queries -------------------------------------------------------------------------

    /// Nearest collider along the ray on a layer in `layerMask`. Colliders the ray starts in
    /// are not reported.
    std::optional<RayHit> RayCast(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                                  uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    /// Every collider along the ray, nearest first.
    std::vector<RayHit> RayCastAll(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                                   uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    /// Nearest collider touched by a sphere swept along the ray. Colliders the sphere overlaps
    /// at its start are not reported.
    std::optional<RayHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                     float maxDistance = kUnlimited,
                                     uint32_t layerMask = kAllLayers,
                                     bool hitTriggers = true) const;
    /// Colliders overlapping the sphere, in creation order.
    std::vector<ColliderId> OverlapSphere(Vec3 centre, float radius,
                                          uint32_t layerMask = kAllLayers,
                                          bool hitTriggers = true) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
