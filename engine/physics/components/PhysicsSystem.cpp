#include "engine/physics/components/PhysicsSystem.h"

#include <algorithm>
#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/Layers.h"

namespace engine {
namespace {

physics::EnginePhysicsSettings& EngineSettings() {
    return Engine::Current().PhysicsSettings();
}

uint64_t KeyOf(const Object* o) {
    return RemapKey(o->Id());
}
ObjectId IdOfKey(uint64_t key) {
    return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)};
}

template <class T>
T* FromKey(uint64_t key) {
    // An object of another type comes out as null, so callers need only one null check for both a
    // stale key and a wrong type.
    return dynamic_cast<T*>(ObjectRegistry::Find(IdOfKey(key)));
}

// A collider's world user index is only ever its own key, and keys are generation-checked: the
// object found is that collider, with no need for a dynamic_cast on the per-pair path.
Collider* ColliderOfKey(uint64_t key) {
    // Key 0 stands for "no collider"; event dispatch passes it for a collider that has left the
    // world.
    return key ? static_cast<Collider*>(ObjectRegistry::Find(IdOfKey(key))) : nullptr;
}

physics::Pose PoseOf(const Transform& t) {
    return {t.Position(), t.Rotation()};
}

// Code that moves a body's object is noticed by comparing with the pose we last wrote; the
// tolerance sits well above float noise (|q|^2 of a unit quaternion is itself only 1 +- 1e-7).
bool SamePose(Vec3 p, Quat q, Vec3 p2, Quat q2) {
    // The exact test settles the common case of an untouched object without any further
    // arithmetic.
    if (p == p2 && q == q2) return true;
    // The limits amount to a distance of 1e-5 and, since the dot product is the cosine of half the
    // angle, a turn of about 0.0028 radians. The inner fabs is there because q and -q are the same
    // rotation. A move of 0.001 gives a squared length of 1e-6, well above 1e-10, and counts as
    // moved.
    return (p - p2).SqrLength() < 1e-10f && std::fabs(std::fabs(Dot(q, q2)) - 1.f) < 1e-6f;
}

// Calls `f` on every live component of `o`, tolerant of anything a handler does. Objects
// rarely carry more than a handful of components, so the handles sit on the stack.
template <class F>
void ForLiveComponents(SceneObject* o, F&& f) {
    if (!o) return;
    const auto& list = o->Components();
    constexpr size_t kInline = 16;
    Ref<Component> inlineRefs[kInline];
    std::vector<Ref<Component>> heap;
    Ref<Component>* refs = inlineRefs;
    size_t n = list.size();
    if (n > kInline) {
        heap.resize(n);
        refs = heap.data();
    }
    // Every handle is taken before the first call, so a handler that adds or removes components
    // cannot disturb the loop. Components added meanwhile are not called in this round.
    for (size_t i = 0; i < n; ++i) refs[i] = list[i].get();
    // Existence and enabled state are tested right before each call, so a component that an
    // earlier handler destroyed or disabled is passed over.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = refs[i].Get(); c && c->IsActiveAndEnabled()) f(c);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene) {
    const physics::EnginePhysicsSettings& settings = EngineSettings();
    world_ = std::make_unique<physics::PhysicsWorld>(settings.world);
    // Stays go only to colliders that may hear them, joints are measured only where they can
    // break or someone asks: the rest is Bullet's own cost.
    world_->SetListenersOnly(true);
    for (uint32_t a = 0; a < 32; ++a)
        for (uint32_t b = a; b < 32; ++b)
            if (settings.ignore[a] & (1u << b)) world_->SetLayerCollision(a, b, false);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Of(const Component& component) {
    return component.Owner()->GetScene()->System<PhysicsSystem>();
}

// Unlike Of, this copes with a component that has no owner or a scene that has no physics system;
// callers must handle null.
PhysicsSystem* PhysicsSystem::Find(const Component& component) {
    return component.Owner() ? component.Owner()->GetScene()->FindSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::AddBody(RigidBody* rb) {
    if (rb->body_) return;
    // Colliders queued before this body and not waiting for one go first, keeping the world's
    // creation order the order in which things were made.
    FlushColliders();
    Transform& t = rb->GetTransform();
    physics::BodyDesc d;
    d.motion = rb->isKinematic_ ? physics::MotionType::Kinematic : physics::MotionType::Dynamic;
    d.pose = PoseOf(t);
    d.mass = rb->mass_;
    d.linearDrag = rb->drag_;
    d.angularDrag = rb->angularDrag_;
    d.useGravity = rb->useGravity_;
    d.layer = static_cast<uint32_t>(rb->Owner()->Layer());
    d.freeze = rb->constraints_;
    d.userPointer = rb;
    d.userIndex = KeyOf(rb);
    // The colliders this body carries enter the world with it, so it goes into the broadphase
    // once with its whole shape.
    std::vector<Collider*> carried;
    for (Collider* c : rb->Owner()->GetComponentsInChildren<Collider>()) {
        if (!c->IsActiveAndEnabled() || c->GetComponentInParent<RigidBody>() != rb) continue;
        RemoveCollider(c);
        carried.push_back(c);
    }
    std::vector<physics::ColliderDesc> descs;
    descs.reserve(carried.size());
    for (Collider* c : carried) descs.push_back(DescOf(c, rb));
    std::vector<physics::ColliderId> ids(carried.size());
    rb->body_ = world_->CreateBody(d, descs, ids);
    for (size_t i = 0; i < carried.size(); ++i) {
        carried[i]->handle_ = ids[i];
        carried[i]->attached_ = rb;
    }
    rb->syncedPosition_ = d.pose.position;
    rb->syncedRotation_ = d.pose.rotation;
    // A body comes before the bodies below it in the hierarchy, so that the one pass after a
    // step has written every object above a body before it writes and reads back that body.
    auto at = bodies_.end();
    for (RigidBody* below : rb->Owner()->GetComponentsInChildren<RigidBody>()) {
        if (below == rb || !below->body_) continue;
        if (auto it = std::find(bodies_.begin(), at, below); it < at) at = it;
    }
    bodies_.insert(at, rb);
    FlushColliders();
}

void PhysicsSystem::DynamicBodiesBelow(float y, std::vector<RigidBody*>& out) const {
    for (RigidBody* rb : bodies_)
        if (!rb->isKinematic_ && world_->GetCenterOfMass(rb->body_).y < y) out.push_back(rb);
}

void PhysicsSystem::RemoveBody(RigidBody* rb) {
    if (!rb->body_) return;
    if (scene_.IsClosing()) {  // the whole world goes with the scene
        rb->body_ = {};
        return;
    }
    world_->DestroyBody(rb->body_);
    rb->body_ = {};
    std::erase(bodies_, rb);
    // Joints on or to this body died with it in the world; their components learn it here.
    for (auto& jr : joints_) {
        ConfigurableJoint* j = jr.Get();
        if (j && j->joint_ && !world_->IsAlive(j->joint_)) j->joint_ = {};
    }
    // Colliders it carried fall to the next body up, or become static; not when the whole
    // object is going away anyway.
    if (!rb->Owner()->IsDestroying()) {
        for (Collider* c : rb->Owner()->GetComponentsInChildren<Collider>()) {
            if (c->attached_.Get() != rb) continue;
            c->handle_ = {};
            c->attached_ = nullptr;
            if (c->IsActiveAndEnabled()) AddCollider(c);
        }
    } else {
        rb->Owner()->GetComponentsInChildren<Collider>(carriedScratch_, true);
        for (Collider* c : carriedScratch_)
            if (c->attached_.Get() == rb) {
                c->handle_ = {};
                c->attached_ = nullptr;
            }
    }
}

void PhysicsSystem::QueueCollider(Collider* c) {
    pendingColliders_.emplace_back(c);
}

void PhysicsSystem::FlushColliders(bool final) {
    if (pendingColliders_.empty()) return;
    // Swapped with a kept buffer, not moved out, so the next queued collider finds room. A
    // nested flush (a collider's handler adding more) makes a buffer of its own.
    std::vector<Ref<Collider>> pending = std::move(flushing_);
    flushing_.clear();
    pending.swap(pendingColliders_);
    for (auto& r : pending) {
        Collider* c = r.Get();
        if (!c || !c->IsActiveAndEnabled() || c->handle_) continue;
        // Its rigid body is being switched on in this same sweep: wait for it.
        RigidBody* nearest = c->GetComponentInParent<RigidBody>();
        if (!final && nearest && !nearest->body_) {
            pendingColliders_.push_back(r);
            continue;
        }
        AddCollider(c);
    }
    pending.clear();
    if (pending.capacity() > flushing_.capacity()) flushing_ = std::move(pending);
}

physics::ColliderDesc PhysicsSystem::DescOf(Collider* c, RigidBody* rb) const {
    Transform& ct = c->GetTransform();
    Vec3 scale = ct.LossyScale();
    physics::ColliderDesc d =
        c->Shape({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    d.isTrigger = c->isTrigger_;
    d.layer = static_cast<uint32_t>(c->Owner()->Layer());
    d.userPointer = c;
    d.userIndex = KeyOf(c);
    if (rb) {
        Vec3 worldCentre = ct.TransformPoint(c->center_);
        Quat shapeRot = ct.Rotation() * d.localPose.rotation;
        Transform& bt = rb->GetTransform();
        Quat inv = bt.Rotation().Inverse();
        d.localPose.position = inv * (worldCentre - bt.Position());
        d.localPose.rotation = inv * shapeRot;
    } else {
        d.localPose.position = Scale(scale, c->center_);
    }
    return d;
}

// Puts the collider on its nearest rigid body, or on a static body of its own if there is none in
// the world. It detaches first, so it also serves to move or rebuild a collider that is already
// placed.
void PhysicsSystem::AddCollider(Collider* c) {
    RemoveCollider(c);
    RigidBody* rb = c->GetComponentInParent<RigidBody>();
    if (rb && !rb->body_) rb = nullptr;
    physics::ColliderDesc d = DescOf(c, rb);
    if (rb) {
        c->handle_ = world_->AddCollider(rb->body_, d);
        c->attached_ = rb;
    } else {
        physics::BodyDesc bd;
        bd.motion = physics::MotionType::Static;
        bd.pose = PoseOf(c->GetTransform());
        bd.layer = d.layer;
        bd.userIndex = 0;
        c->staticBody_ = world_->CreateBody(bd);
        // SyncBeforeStep walks this list to make static bodies follow their objects, so every
        // collider with a static body has to be in it.
        statics_.push_back(c);
        c->handle_ = world_->AddCollider(c->staticBody_, d);
        c->attached_ = nullptr;
    }
}

void PhysicsSystem::RemoveCollider(Collider* c) {
    // The world is about to go as a whole, so clearing the handles is enough and the lists are
    // left as they are.
    if (scene_.IsClosing()) {
        c->handle_ = {};
        c->staticBody_ = {};
        c->attached_ = nullptr;
        return;
    }
    std::erase_if(pendingColliders_, [c](const Ref<Collider>& r) { return !r || r.Get() == c; });
    // A static body exists for this one collider, so destroying it removes the collider too and
    // the other branch is not needed.
    if (c->staticBody_) {
        world_->DestroyBody(c->staticBody_);
        c->staticBody_ = {};
        std::erase(statics_, c);
    } else if (c->handle_ && world_->IsAlive(c->handle_)) {
        world_->RemoveCollider(c->handle_);
    }
    c->handle_ = {};
    c->attached_ = nullptr;
}

void PhysicsSystem::QueueJoint(ConfigurableJoint* j) {
    pendingJoints_.emplace_back(j);
}

void PhysicsSystem::RemoveJoint(ConfigurableJoint* j) {
    if (scene_.IsClosing()) {
        j->joint_ = {};
        return;
    }
    if (j->joint_) world_->DestroyJoint(j->joint_);
    j->joint_ = {};
    std::erase_if(joints_, [j](const Ref<ConfigurableJoint>& r) { return !r || r.Get() == j; });
    std::erase_if(pendingJoints_,
                  [j](const Ref<ConfigurableJoint>& r) { return !r || r.Get() == j; });
}

void PhysicsSystem::QueueSpring(SpringJoint* s) {
    pendingSprings_.emplace_back(s);
}

void PhysicsSystem::RemoveSpring(SpringJoint* s) {
    if (scene_.IsClosing()) {
        s->spring_id_ = {};
        return;
    }
    if (s->spring_id_) world_->DestroySpring(s->spring_id_);
    s->spring_id_ = {};
    std::erase_if(pendingSprings_, [s](const Ref<SpringJoint>& r) { return !r || r.Get() == s; });
}

void PhysicsSystem::CreatePendingJoints() {
    if (!pendingJoints_.empty()) {
        auto pending = std::move(pendingJoints_);
        pendingJoints_.clear();
        for (auto& r : pending) {
            ConfigurableJoint* j = r.Get();
            if (!j || !j->IsActiveAndEnabled() || j->joint_) continue;
            RigidBody* rb = j->GetComponent<RigidBody>();
            if (!rb || !rb->body_) {
                Log::Warning("joint on '" + j->Owner()->Name() +
                             "' has no rigid body in the world; it does nothing");
                continue;
            }
            physics::ConfigurableJointDesc d;
            d.body = rb->body_;
            RigidBody* other = j->connectedBody.Get();
            if (other && other->body_) d.connectedBody = other->body_;
            Vec3 scale = j->GetTransform().LossyScale();
            d.anchor = Scale(scale, j->anchor);
            d.axis = j->axis;
            d.secondaryAxis = j->secondaryAxis;
            d.linearMotion = {j->xMotion, j->yMotion, j->zMotion};
            constexpr float kRad = 3.14159265358979f / 180.f;
            d.angular[0] = {j->angularXMotion, j->lowAngularXLimit * kRad,
                            j->highAngularXLimit * kRad};
            d.angular[1] = {j->angularYMotion, -j->angularYLimit * kRad, j->angularYLimit * kRad};
            d.angular[2] = {j->angularZMotion, -j->angularZLimit * kRad, j->angularZLimit * kRad};
            auto drive = [](const JointDrive& jd) {
                return physics::JointDrive{jd.positionSpring, jd.positionDamper, jd.maximumForce};
            };
            d.angularXDrive = drive(j->angularXDrive_);
            d.angularYZDrive = drive(j->angularYZDrive_);
            d.targetRotation = j->targetRotation_;
            d.breakForce = j->breakForce_;
            d.breakTorque = j->breakTorque_;
            d.enableCollision = j->enableCollision;
            d.userPointer = j;
            d.userIndex = KeyOf(j);
            j->joint_ = world_->CreateJoint(d);
            joints_.emplace_back(j);
        }
    }
    if (!pendingSprings_.empty()) {
        auto pending = std::move(pendingSprings_);
        pendingSprings_.clear();
        for (auto& r : pending) {
            SpringJoint* s = r.Get();
            if (!s || !s->IsActiveAndEnabled() || s->spring_id_) continue;
            s->Push();
        }
    }
}

// Bodies and static colliders moved by code since the last step follow their objects.
void PhysicsSystem::SyncBeforeStep() {
    for (RigidBody* rb : bodies_) {
        Transform& t = rb->GetTransform();
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        if (SamePose(p, q, rb->syncedPosition_, rb->syncedRotation_)) continue;
        if (rb->isKinematic_)
            world_->MoveKinematic(rb->body_, {p, q});
        else
            world_->SetPose(rb->body_, {p, q});
        rb->syncedPosition_ = p;
        rb->syncedRotation_ = q;
    }
    for (Collider* c : statics_) {
        physics::Pose now = PoseOf(c->GetTransform());
        physics::Pose was = world_->GetPose(c->staticBody_);
        if (!SamePose(now.position, now.rotation, was.position, was.rotation))
            world_->SetPose(c->staticBody_, now);
    }
}

// One pass in hierarchy order (see AddBody): an awake body's object takes the body's pose; a
// sleeping one is checked after everything above it has moved.
void PhysicsSystem::SyncAfterStep() {
    for (RigidBody* rb : bodies_) {
        Transform& t = rb->GetTransform();
        if (!rb->isKinematic_) {
            physics::Pose pose;
            if (world_->GetAwakePose(rb->body_, pose)) {
                t.SetPositionAndRotation(pose.position, pose.rotation);
            } else if (world_->IsSleeping(rb->body_) &&
                       !SamePose(t.Position(), t.Rotation(), rb->syncedPosition_,
                                 rb->syncedRotation_)) {
                // A sleeping body whose parent object moved was carried along in the hierarchy;
                // put its object back where the body lies, or the next step would take that for
                // a teleport.
                pose = world_->GetPose(rb->body_);
                t.SetPositionAndRotation(pose.position, pose.rotation);
            }
        }
        rb->syncedPosition_ = t.Position();
        rb->syncedRotation_ = t.Rotation();
    }
}

void PhysicsSystem::FixedStep(float) {
    FlushColliders(true);
    CreatePendingJoints();
    SyncBeforeStep();
    if (liveGeneration_ != Component::LiveGeneration()) {
        // Something that may listen came live: every collider may hear stays until its
        // listeners show they do not.
        liveGeneration_ = Component::LiveGeneration();
        world_->SetAllCollidersHearStay();
    }
    world_->Step();
    SyncAfterStep();
    DispatchEvents();
}

void PhysicsSystem::OnLayerChanged(SceneObject* o) {
    uint32_t layer = static_cast<uint32_t>(o->Layer());
    if (RigidBody* rb = o->GetComponent<RigidBody>(); rb && rb->body_)
        world_->SetLayer(rb->body_, layer);
    for (Collider* c : o->GetComponents<Collider>()) {
        if (c->staticBody_)
            world_->SetLayer(c->staticBody_, layer);
        else if (c->handle_ && c->isTrigger_)
            world_->SetColliderLayer(c->handle_, layer);
    }
}

void PhysicsSystem::DispatchEvents() {
    // Only a step writes the event lists, and no handler can step the world: walk them as they
    // are, whatever the handlers add or remove meanwhile.
    const physics::StepEvents& ev = world_->Events();
    const auto& points = ev.points;
    for (const auto& b : ev.jointBreaks) {
        auto* j = FromKey<ConfigurableJoint>(b.userIndex);
        if (!j) continue;
        j->joint_ = {};
        j->broken_ = true;
        std::erase_if(joints_, [j](const Ref<ConfigurableJoint>& r) { return !r || r.Get() == j; });
        float reported = b.force > j->breakForce_ ? b.force : b.torque;
        ForLiveComponents(j->Owner(), [reported](Component* c) { c->OnJointBreak(reported); });
        Destroy(j);
    }

    enum class Kind { Enter, Stay, Exit };
    // The objects that hear about a collider: its own, and its rigid body's when that differs.
    auto listeners = [](Collider* self, auto&& call) {
        SceneObject* targets[2] = {self->Owner(), nullptr};
        if (RigidBody* body = self->AttachedRigidbody(); body && body->Owner() != self->Owner())
            targets[1] = body->Owner();
        for (SceneObject* target : targets) ForLiveComponents(target, call);
    };
    // Whether any listener of `self` handles the stay callback of that kind; most do not, and
    // a resting pile has thousands of staying pairs.
    auto hearsStay = [](Collider* self, bool trigger) {
        SceneObject* targets[2] = {self->Owner(), nullptr};
        if (RigidBody* body = self->AttachedRigidbody(); body && body->Owner() != self->Owner())
            targets[1] = body->Owner();
        for (SceneObject* target : targets) {
            if (!target) continue;
            for (const auto& c : target->Components())
                if (c->IsActiveAndEnabled() &&
                    (trigger ? c->HearsTriggerStay() : c->HearsCollisionStay()))
                    return true;
        }
        return false;
    };
    // Both sides of every pair whose colliders still exist, A first.
    auto forPairs = [&](const std::vector<physics::ContactPair>& pairs, auto&& side) {
        for (const auto& pair : pairs) {
            auto* a = ColliderOfKey(
                world_->IsAlive(pair.colliderA) ? world_->GetColliderUserIndex(pair.colliderA) : 0);
            auto* b = ColliderOfKey(
                world_->IsAlive(pair.colliderB) ? world_->GetColliderUserIndex(pair.colliderB) : 0);
            if (!a || !b) continue;
            Ref<Collider> ra(a), rb(b);
            side(pair, a, b, 1.f);
            if (ra && rb) side(pair, b, a, -1.f);
        }
    };
    auto dispatchContacts = [&](const std::vector<physics::ContactPair>& pairs, Kind kind) {
        forPairs(pairs, [&](const physics::ContactPair& pair, Collider* self, Collider* other,
                            float sign) {
            if (kind == Kind::Stay && !hearsStay(self, false)) {
                world_->SetColliderHearsStay(self->handle_, false, false);
                return;
            }
            Collision& col = scratch_;
            col.contacts.clear();
            // Room for a busy pair's manifold points up front, so the first pile-up does not
            // allocate.
            if (col.contacts.capacity() < 64) col.contacts.reserve(64);
            col.collider = other;
            col.rigidbody = other->AttachedRigidbody();
            col.gameObject = other->Owner();
            col.transform = &other->GetTransform();
            col.thisCollider = self;
            col.relativeVelocity = pair.relativeVelocity * (-sign);
            for (uint32_t i = 0; i < pair.pointCount && pair.firstPoint + i < points.size(); ++i) {
                const auto& p = points[pair.firstPoint + i];
                col.contacts.push_back({p.point, p.normal * sign, p.separation});
            }
            listeners(self, [&](Component* c) {
                switch (kind) {
                    case Kind::Enter:
                        c->OnCollisionEnter(col);
                        break;
                    case Kind::Stay:
                        c->OnCollisionStay(col);
                        break;
                    case Kind::Exit:
                        c->OnCollisionExit(col);
                        break;
                }
            });
        });
    };
    auto dispatchTriggers = [&](const std::vector<physics::ContactPair>& pairs, Kind kind) {
        forPairs(pairs, [&](const physics::ContactPair&, Collider* self, Collider* other, float) {
            if (kind == Kind::Stay && !hearsStay(self, true)) {
                world_->SetColliderHearsStay(self->handle_, true, false);
                return;
            }
            listeners(self, [&](Component* c) {
                switch (kind) {
                    case Kind::Enter:
                        c->OnTriggerEnter(other);
                        break;
                    case Kind::Stay:
                        c->OnTriggerStay(other);
                        break;
                    case Kind::Exit:
                        c->OnTriggerExit(other);
                        break;
                }
            });
        });
    };
    dispatchContacts(ev.contactEnter, Kind::Enter);
    dispatchContacts(ev.contactStay, Kind::Stay);
    dispatchContacts(ev.contactExit, Kind::Exit);
    dispatchTriggers(ev.triggerEnter, Kind::Enter);
    dispatchTriggers(ev.triggerStay, Kind::Stay);
    dispatchTriggers(ev.triggerExit, Kind::Exit);
}

// --- Physics: queries and global settings -------------------------------------------------

namespace {
PhysicsSystem& ActiveSystem() {
    auto& s = Engine::Current().Scenes().Active().System<PhysicsSystem>();
    // Colliders queued since the last step would otherwise be invisible to the query. Nothing is
    // left waiting, so one whose body is not in yet is placed on a static body for the time being.
    s.FlushColliders(true);
    return s;
}

RaycastHit ToHit(physics::PhysicsWorld& w, const physics::RayHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    // If the key no longer leads to a collider, the point, normal and distance are still filled in
    // while the three pointers stay null.
    out.collider = FromKey<Collider>(w.GetColliderUserIndex(h.collider));
    out.rigidbody = out.collider ? out.collider->AttachedRigidbody() : nullptr;
    out.transform = out.collider ? &out.collider->GetTransform() : nullptr;
    return out;
}
}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
    auto& w = ActiveSystem().World();
    auto h = w.RayCast(origin, direction, maxDistance, layerMask, hitTriggers);
    if (!h) return false;
    hit = ToHit(w, *h);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) {
    auto& w = ActiveSystem().World();
    std::vector<RaycastHit> out;
    for (auto& h : w.RayCastAll(origin, direction, maxDistance, layerMask, hitTriggers))
        out.push_back(ToHit(w, h));
    return out;
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, bool hitTriggers) {
    auto& w = ActiveSystem().World();
    auto h = w.SphereCast(origin, radius, direction, maxDistance, layerMask, hitTriggers);
    if (!h) return false;
    hit = ToHit(w, *h);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    auto& w = ActiveSystem().World();
    std::vector<Collider*> out;
    for (auto id : w.OverlapSphere(centre, radius, layerMask, hitTriggers))
        if (auto* c = FromKey<Collider>(w.GetColliderUserIndex(id))) out.push_back(c);
    return out;
}

Vec3 Physics::Gravity() {
    return Engine::Exists() ? EngineSettings().world.gravity : physics::WorldSettings{}.gravity;
}

void Physics::SetGravity(Vec3 g) {
    if (!Engine::Exists()) return;
    // The stored setting serves worlds created later; the loop below updates those that already
    // exist. FindSystem is used so that scenes without physics are simply passed over.
    EngineSettings().world.gravity = g;
    Engine::Current().Scenes().ForEach([g](Scene& s) {
        if (auto* sys = s.FindSystem<PhysicsSystem>()) sys->World().SetGravity(g);
    });
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31 || !Engine::Exists()) return;
    auto& m = EngineSettings().ignore;
    if (ignore) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    Engine::Current().Scenes().ForEach([&](Scene& s) {
        if (auto* sys = s.FindSystem<PhysicsSystem>())
            sys->World().SetLayerCollision(static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                           !ignore);
    });
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31 || !Engine::Exists()) return false;
    return (EngineSettings().ignore[a] >> b) & 1u;
}

physics::WorldSettings& Physics::Settings() {
    if (Engine::Exists()) return EngineSettings().world;
    // Nothing to tune without an engine; a throwaway copy keeps the caller from crashing.
    Log::Error(
        "Physics::Settings() with no engine: the change reaches no world (make the engine first)");
    static physics::WorldSettings unused;
    unused = {};
    return unused;
}

}  // namespace engine
