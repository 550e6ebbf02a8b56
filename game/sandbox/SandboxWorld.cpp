/*
 * Runs a physics sandbox: it turns a plain description of placed objects and joints into live
 * scene objects, lets them be edited, and reads the result back into the same kind of description.
 * Build and BuildJoint go from data to scene, Capture and Snapshot go back, and undo, redo,
 * loading and clearing are a captured state handed to Restore, which tears everything down and
 * builds it anew. Since scene objects are replaced that way, objects and joints are known by ids
 * drawn from one shared counter, and bodies by a path under their object's root. An edit records
 * the undo state before it changes anything and raises the revision afterwards. Start must have
 * run with the catalogue ready; from then on the live lists are the truth, and the reflected
 * fields are only its input.
 */
#include "game/sandbox/SandboxWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/sandbox/SandboxAnalytics.h"
#include "game/sandbox/SandboxHud.h"
#include "game/sandbox/SandboxJointLink.h"
#include "game/sandbox/SandboxMode.h"
#include "game/skins/PlayerSkinHandler.h"
#include "game/weapons_props/TNT.h"

REGISTER_COMPONENT(SandboxWorld);

// The pose, death and broken joints are not listed, so they live only in undo snapshots and are
// not part of the reflected data.
void SandboxObject::Reflect(engine::Reflector<SandboxObject>& r) {
    r.Field("id", &SandboxObject::id, engine::FieldCheck::Positive(1e9));
    r.Field("entry", &SandboxObject::entry);
    r.Field("position", &SandboxObject::position, engine::FieldCheck::Between(-1e4, 1e4));
    r.Field("yaw", &SandboxObject::yaw, engine::FieldCheck::Between(-360, 360));
    r.Field("frozen", &SandboxObject::frozen);
}

void SandboxJoint::Reflect(engine::Reflector<SandboxJoint>& r) {
    r.Field("id", &SandboxJoint::id, engine::FieldCheck::Positive(1e9));
    r.Field("kind", &SandboxJoint::kind);
    r.Field("a", &SandboxJoint::a, engine::FieldCheck::Positive(1e9));
    r.Field("aBody", &SandboxJoint::aBody);
    r.Field("aAnchor", &SandboxJoint::aAnchor, engine::FieldCheck::Between(-1e4, 1e4));
    // Zero is allowed here, unlike for a, because a joint may end at the world but has to start at
    // a placed object.
    r.Field("b", &SandboxJoint::b, engine::FieldCheck::Between(0, 1e9));
    r.Field("bBody", &SandboxJoint::bBody);
    r.Field("bAnchor", &SandboxJoint::bAnchor, engine::FieldCheck::Between(-1e4, 1e4));
    // The axis is a direction in the space of body a, so its components stay within one.
    r.Field("axis", &SandboxJoint::axis, engine::FieldCheck::Between(-1, 1));
    r.Field("length", &SandboxJoint::length, engine::FieldCheck::Between(0, 1e4));
    r.Field("motor", &SandboxJoint::motor);
    r.Field("speed", &SandboxJoint::speed, engine::FieldCheck::Between(-3600, 3600));
}

// The run-time members (editing, loadAfterStart, greeting) are left out: whoever creates the level
// sets them before the first frame.
void SandboxWorld::Reflect(engine::Reflector<SandboxWorld>& r) {
    r.Field("keepDead", &SandboxWorld::keepDead);
    r.Field("blastRadius", &SandboxWorld::blastRadius, engine::FieldCheck::Between(0, 100));
    r.Field("blastForce", &SandboxWorld::blastForce, engine::FieldCheck::Between(0, 1e5));
    r.Field("jointBreakForce", &SandboxWorld::jointBreakForce, engine::FieldCheck::Positive(1e6));
    r.Field("objects", &SandboxWorld::objects);
    r.Field("joints", &SandboxWorld::joints);
    r.Field("nextId", &SandboxWorld::nextId, engine::FieldCheck::Positive(1e9));
}

namespace Sandbox {

// Compares in list order, so the same objects in another order count as different. It stops at the
// first difference and describes it in why, which may be null. With poses false, only what a saved
// creation keeps is compared; bodies, deaths and broken joints are skipped.
bool SameBuild(const SandboxState& x, const SandboxState& y, float tolerance, std::string* why,
               bool poses) {
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    // The tolerance is a straight-line distance, not a limit for each axis.
    auto near = [tolerance](engine::Vec3 p, engine::Vec3 q) {
        return (p - q).Length() <= tolerance;
    };
    if (!(x.rules == y.rules)) return fail("the rules differ");
    if (x.nextId != y.nextId)
        return fail("next id " + std::to_string(x.nextId) + " vs " + std::to_string(y.nextId));
    if (x.objects.size() != y.objects.size())
        return fail(std::to_string(x.objects.size()) + " objects vs " +
                    std::to_string(y.objects.size()));
    for (size_t i = 0; i < x.objects.size(); ++i) {
        const SandboxObject& p = x.objects[i];
        const SandboxObject& q = y.objects[i];
        const std::string at = "object " + std::to_string(p.id);
        if (p.id != q.id || p.entry != q.entry || p.frozen != q.frozen)
            return fail(at + ": id, entry or freeze differ");
        if (!near(p.position, q.position)) return fail(at + ": position differs");
        // Yaw is in degrees and gets ten times the slack: a tolerance of 0.001 lets turns differ
        // by 0.01 degrees.
        if (std::fabs(p.yaw - q.yaw) > tolerance * 10) return fail(at + ": turn differs");
        if (!poses) continue;
        if (p.dead != q.dead || p.broken != q.broken) return fail(at + ": death differs");
        // The sizes have to match before the loop below, which indexes both pose lists with the
        // same b.
        if (p.pose.size() != q.pose.size()) return fail(at + ": not the same bodies");
        for (size_t b = 0; b < p.pose.size(); ++b) {
            const SandboxBodyPose& u = p.pose[b];
            const SandboxBodyPose& v = q.pose[b];
            const std::string body = at + " body '" + u.body + "'";
            if (u.body != v.body) return fail(at + ": not the same bodies");
            if (!near(u.position, v.position)) return fail(body + ": position differs");
            // A quaternion and its negative are the same rotation, so the dot product is near 1 or
            // near -1 for equal turns; the inner fabs accepts both.
            if (std::fabs(std::fabs(engine::Dot(u.rotation, v.rotation)) - 1) > tolerance)
                return fail(body + ": rotation differs");
            if (!near(u.velocity, v.velocity) || !near(u.spin, v.spin))
                return fail(body + ": velocity differs");
        }
    }
    if (x.joints.size() != y.joints.size())
        return fail(std::to_string(x.joints.size()) + " joints vs " +
                    std::to_string(y.joints.size()));
    for (size_t i = 0; i < x.joints.size(); ++i) {
        const SandboxJoint& p = x.joints[i];
        const SandboxJoint& q = y.joints[i];
        if (p.id != q.id || p.kind != q.kind || p.a != q.a || p.b != q.b || p.aBody != q.aBody ||
            p.bBody != q.bBody || p.motor != q.motor || p.speed != q.speed)
            return fail("joint " + std::to_string(p.id) + " differs");
        if (!near(p.aAnchor, q.aAnchor) || !near(p.bAnchor, q.bAnchor))
            return fail("joint " + std::to_string(p.id) + ": anchors differ");
    }
    return true;
}

}  // namespace Sandbox

namespace {

engine::Quat Yaw(float degrees) {
    return engine::Quat::Euler(0, degrees, 0);
}

// Brings a turn into the range above -180 up to and including 180, so each direction has one
// value: 270 becomes -90, -270 becomes 90, and both 540 and -180 become 180.
float WrapYaw(float degrees) {
    float y = std::fmod(degrees, 360.f);
    if (y > 180.f) y -= 360.f;
    if (y <= -180.f) y += 360.f;
    return y;
}

}  // namespace

// Start and Build look entries up in this list, so it has to be filled before either runs.
void SandboxWorld::Awake() {
    catalogue_ = Sandbox::BuildCatalogue(engine::Engine::Current().Assets());
}

void SandboxWorld::OnEnable() {
    EventManager::OnRagdollDie.Subscribe(this, &SandboxWorld::KeepDeadRagdolls);
    EventManager::OnLevelComplete.Subscribe(this, &SandboxWorld::PlayedThrough);
    EventManager::OnResetLevel.Subscribe(this, &SandboxWorld::PlayLeft);
}

// Mirrors OnEnable handler by handler; one left subscribed would still be called on a disabled or
// destroyed component.
void SandboxWorld::OnDisable() {
    EventManager::OnRagdollDie.Unsubscribe(this, &SandboxWorld::KeepDeadRagdolls);
    EventManager::OnLevelComplete.Unsubscribe(this, &SandboxWorld::PlayedThrough);
    EventManager::OnResetLevel.Unsubscribe(this, &SandboxWorld::PlayLeft);
    // The clock belongs to the whole game: a sandbox that goes leaves it running.
    if (started_ && speed_ != 1) engine::Time::SetTimeScale(1);
}

// Turns the authored fields into the live build: objects first, then joints, because BuildJoint
// finds its bodies through the live objects. No undo step is recorded for this, so the authored
// build is the floor that undo returns to.
void SandboxWorld::Start() {
    started_ = true;
    SandboxState authored;
    authored.objects = objects;
    authored.joints = joints;
    authored.rules = {keepDead, blastRadius, blastForce, jointBreakForce};
    authored.nextId = nextId;
    // Objects the level template already holds (a creation played as a level) are adopted by
    // name; the rest are built.
    rules_ = authored.rules;
    // Ids start at 1, since 0 means no object, or the world as the end of a joint. Each adopted or
    // built object can push this higher.
    next_ = std::max(1, nextId);
    for (const SandboxObject& o : authored.objects) {
        // Build names each root this way too: the object with id 7 is looked for as the child S7.
        engine::Transform* child = GetTransform().Find("S" + std::to_string(o.id));
        if (child && child->Owner()) {
            Live live;
            live.id = o.id;
            live.entry = o.entry;
            live.root = child->Owner();
            live.anchor = child->Owner()->GetComponentInChildren<engine::RigidBody>();
            live.yaw = o.yaw;
            live.frozen = o.frozen;
            live.tnt = child->Owner()->GetComponentInChildren<TNT>();
            // Stores where the main body sits relative to the object's place, with the yaw taken
            // out, so that PositionOf can work back from the body. An object at (2,0,0) with its
            // body at (2,1,0) gets the offset (0,1,0).
            if (engine::RigidBody* body = live.anchor.Get())
                live.offset = Yaw(o.yaw).Inverse() * (body->GetTransform().Position() - o.position);
            // An entry the catalogue does not know only costs the skin change here: the object
            // exists already and is adopted all the same. Build, by contrast, needs the entry to
            // find its prefab.
            if (const SandboxEntry* e = Sandbox::FindEntry(catalogue_, o.entry); e && e->skin >= 0)
                if (auto* skins = child->Owner()->GetComponentInChildren<PlayerSkinHandler>())
                    skins->ChangeSkinShop(e->skin);
            live_.push_back(live);
            ApplyFrozen(live_.back());
            // Ids handed out later must not meet an authored one: after adopting id 7, the next is
            // at least 8.
            next_ = std::max(next_, o.id + 1);
        } else {
            Build(o);
        }
    }
    for (const SandboxJoint& j : authored.joints) BuildJoint(j);
    // Keeps the build as authored rather than a later capture, so PlayLeft hands back what was
    // there before play moved, broke or blew up anything.
    if (!editing) played_ = authored;
    if (editing && loadAfterStart) {
        std::string why;
        // A build equal to the one already standing is not loaded, which would add an undo step
        // that changes nothing. Otherwise Load records the authored build, and one undo brings it
        // back.
        if (!Sandbox::SameBuild(Capture(), *loadAfterStart, 1e-3f, &why)) Load(*loadAfterStart);
        loadAfterStart.reset();
    }
    if (editing) {
        if (Level* level = LevelOf()) level->isTaskComplete = true;
        engine::SceneObject* screen =
            Owner()->GetScene()->CreateObject("SandboxScreen", &GetTransform());
        auto* hud = screen->AddComponent<SandboxHud>();
        hud->world = this;
        hud->Build();
        if (!greeting.empty()) hud->Say(greeting);
        Sandbox::ReportOpened();
    }
}

Level* SandboxWorld::LevelOf() const {
    return GetComponent<Level>();
}

void SandboxWorld::Update() {
    // Editing never completes: a completed task makes the level ignore the deaths that follow.
    if (editing)
        if (Level* level = LevelOf()) level->isTaskComplete = true;
}

// Watches for bundles that have gone off and pushes their surroundings once each. Delete and
// Restore drop an object's entry from live_ in the same call that switches it off, so a removed
// bundle is not taken for an exploded one.
void SandboxWorld::FixedUpdate() {
    if (rules_.blastRadius <= 0 || rules_.blastForce <= 0) return;
    for (Live& live : live_) {
        if (live.blasted) continue;
        TNT* tnt = live.tnt.Get();
        if (!tnt) continue;
        // The bundle's collider leaves the world the moment it goes off.
        engine::Collider* c = tnt->_collider.Get();
        if (c && c->Owner()->ActiveInHierarchy()) continue;
        // Marked before the push, since the collider stays gone and the test above would pass
        // again at every physics step. A rebuilt object starts with a new entry, and so with the
        // mark cleared.
        live.blasted = true;
        // If the collider itself no longer exists, the bundle's own transform gives the centre.
        Blast(c ? c->GetTransform().Position() : tnt->GetTransform().Position());
    }
}

void SandboxWorld::Blast(const engine::Vec3& centre) {
    std::vector<engine::RigidBody*> bodies;
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, rules_.blastRadius,
                                                              engine::Physics::AllLayers, false)) {
        engine::RigidBody* rb = c->AttachedRigidbody();
        // Frozen objects are kinematic and hold their place through a blast.
        if (!rb || rb->IsKinematic()) continue;
        // The query returns colliders, and several can belong to one body. Without this, a body
        // with three colliders in range would be pushed three times, with 180 instead of 60 at the
        // default force.
        if (std::find(bodies.begin(), bodies.end(), rb) != bodies.end()) continue;
        bodies.push_back(rb);
    }
    for (engine::RigidBody* rb : bodies) {
        rb->WakeUp();
        rb->AddExplosionForce(rules_.blastForce, centre, rules_.blastRadius, 0.5f,
                              engine::ForceMode::Impulse);
    }
}

void SandboxWorld::PlayedThrough(bool) {
    // A creation played to its end is no level of the game's own: the player's stored level
    // stays where it is. The level manager heard the completion first (it was enabled first)
    // and would otherwise count it.
    if (editing) return;
    if (LevelManager* manager = GetComponentInParent<LevelManager>())
        manager->shouldIncrementLevel = false;
}

void SandboxWorld::PlayLeft() {
    // Finished (the complete screen's buttons) or left (the restart arrow), a played creation
    // reloads the game scene like any level; the sandbox comes back in the new one with it.
    if (!editing) Sandbox::OpenWith(engine::Engine::Current(), played_);
}

// The event does not say which ragdoll died, so all live ones are checked. Restore calls this as
// well, for ragdolls it brings back dead.
void SandboxWorld::KeepDeadRagdolls() {
    if (!rules_.keepDead) return;
    // The death's 4-second hide is a real-time delayed call on the ragdoll: without it the
    // body stays where it fell.
    for (Live& live : live_) {
        engine::SceneObject* root = live.root.Get();
        if (!root) continue;
        PlayerRagdoll* ragdoll = root->GetComponent<PlayerRagdoll>();
        if (ragdoll && ragdoll->isDead) engine::Tweens::Kill(root);
    }
}

// An entry whose root has been destroyed counts as missing, so a non-null result has a root. The
// pointer leads into live_ and must not be used after Build adds an entry or Delete erases one.
SandboxWorld::Live* SandboxWorld::Find(int id) {
    for (Live& l : live_)
        if (l.id == id && l.root.Get()) return &l;
    return nullptr;
}

const SandboxWorld::Live* SandboxWorld::Find(int id) const {
    for (const Live& l : live_)
        if (l.id == id && l.root.Get()) return &l;
    return nullptr;
}

engine::SceneObject* SandboxWorld::ObjectOf(int id) const {
    const Live* l = Find(id);
    return l ? l->root.Get() : nullptr;
}

// Accepts the root itself or anything beneath it, so a limb or a collider leads to the object it
// is part of.
int SandboxWorld::IdOf(const engine::SceneObject* o) const {
    if (!o) return 0;
    for (const Live& l : live_) {
        const engine::SceneObject* root = l.root.Get();
        if (root && (root == o || o->GetTransform().IsChildOf(&root->GetTransform()))) return l.id;
    }
    return 0;
}

size_t SandboxWorld::ObjectCount() const {
    size_t n = 0;
    for (const Live& l : live_) {
        const engine::SceneObject* root = l.root.Get();
        // Counts only what is active together with its parents, so objects that were hidden drop
        // out while their entries stay in live_.
        n += root && root->ActiveInHierarchy() ? 1 : 0;
    }
    return n;
}

// Puts one described object into the scene and into live_, keeping its id. It records no undo step
// and does not count a change; the callers do. Null means an unknown entry or a prefab that did
// not load, and then nothing has been added.
engine::SceneObject* SandboxWorld::Build(const SandboxObject& o) {
    const SandboxEntry* entry = Sandbox::FindEntry(catalogue_, o.entry);
    if (!entry) return nullptr;
    engine::SceneObject* prefab = engine::Resources::LoadPrefab(entry->prefab);
    if (!prefab) return nullptr;
    engine::SceneObject* clone =
        engine::Instantiate(prefab, o.position, Yaw(o.yaw), &GetTransform());
    // Start finds the object by this name when a saved creation is opened as a level template.
    clone->SetName("S" + std::to_string(o.id));
    Live live;
    live.id = o.id;
    live.entry = o.entry;
    live.root = clone;
    live.anchor = clone->GetComponentInChildren<engine::RigidBody>();
    live.yaw = o.yaw;
    live.frozen = o.frozen;
    live.tnt = clone->GetComponentInChildren<TNT>();
    if (engine::RigidBody* body = live.anchor.Get())
        live.offset = Yaw(o.yaw).Inverse() * (body->GetTransform().Position() - o.position);
    if (entry->skin >= 0)
        if (auto* skins = clone->GetComponentInChildren<PlayerSkinHandler>())
            skins->ChangeSkinShop(entry->skin);
    if (PlayerRagdoll* ragdoll = clone->GetComponent<PlayerRagdoll>())
        if (Level* level = LevelOf()) level->AddRagdoll(ragdoll);
    live_.push_back(live);
    ApplyFrozen(live_.back());
    // Keeps the counter above ids that arrive from a loaded or restored state as well as those it
    // gave out itself.
    next_ = std::max(next_, o.id + 1);
    return clone;
}

void SandboxWorld::ApplyFrozen(Live& live) {
    engine::SceneObject* root = live.root.Get();
    if (!root) return;
    for (engine::RigidBody* rb : root->GetComponentsInChildren<engine::RigidBody>(true)) {
        rb->SetIsKinematic(live.frozen);
        // A body that fell asleep before or while it was held would otherwise hang where it is
        // when let go.
        if (!live.frozen) rb->WakeUp();
    }
}

// Subtracts the stored offset, turned by the yaw, from where the main body is now. With yaw 0 and
// offset (0,1,0), a body that has rolled to (5,1,3) puts the object at (5,0,3). The root is not
// asked first, because simulated bodies move without taking it along. Without a body the root's
// position is used, and without a root the origin.
engine::Vec3 SandboxWorld::PositionOf(const Live& live) const {
    // Read while the level is being switched off too (the autosave on the way out): the body
    // has left the world then, but its transform is where the world last put it.
    const engine::RigidBody* body = live.anchor.Get();
    if (body) return body->GetTransform().Position() - Yaw(live.yaw) * live.offset;
    const engine::SceneObject* root = live.root.Get();
    return root ? root->GetTransform().Position() : engine::Vec3{};
}

int SandboxWorld::Spawn(std::string_view entry, engine::Vec3 at, float yaw) {
    const SandboxEntry* e = Sandbox::FindEntry(catalogue_, entry);
    if (!e) return 0;
    // Recorded before next_ goes up, so undo winds the counter back too: after undoing the spawn
    // of id 5, the next object is 5 again.
    RecordUndo();
    SandboxObject o;
    o.id = next_++;
    o.entry = e->id;
    o.position = at;
    o.yaw = WrapYaw(yaw);
    if (!Build(o)) return 0;
    Changed();
    Sandbox::ReportSpawned(*e);
    return o.id;
}

// A call with record false still counts as a change, so a drag keeps raising the revision while it
// adds no undo steps.
bool SandboxWorld::Move(int id, engine::Vec3 to, bool record) {
    Live* live = Find(id);
    if (!live) return false;
    if (record) RecordUndo();
    engine::SceneObject* root = live->root.Get();
    // The root is shifted by the difference, not set to the target, because the bodies may have
    // wandered from it. If the object was placed at the origin and its body has rolled it to
    // (3,0,0), a move to (5,0,0) shifts the root by (2,0,0).
    const engine::Vec3 delta = to - PositionOf(*live);
    root->GetTransform().SetPosition(root->GetTransform().Position() + delta);
    // The bodies follow their objects at the next step; what they carried would fling them.
    for (engine::RigidBody* rb : root->GetComponentsInChildren<engine::RigidBody>()) {
        if (rb->IsKinematic()) continue;
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    Changed();
    return true;
}

bool SandboxWorld::Rotate(int id, float yaw, bool record) {
    Live* live = Find(id);
    if (!live) return false;
    if (record) RecordUndo();
    engine::SceneObject* root = live->root.Get();
    const float turned = WrapYaw(yaw);
    // Only the difference is applied, on top of whatever tilt the root has. Wrapping does no harm:
    // going from 170 to 190 gives -170, a difference of -340 degrees, which is the same turn as
    // +20.
    const engine::Quat delta = Yaw(turned - live->yaw);
    // About the vertical through the main body, so a ragdoll turns where it lies.
    const engine::RigidBody* body = live->anchor.Get();
    const engine::Vec3 pivot =
        body ? body->GetTransform().Position() : root->GetTransform().Position();
    engine::Transform& t = root->GetTransform();
    // Swings the root's position around the pivot and turns it by the same amount, so the main
    // body stays on its spot.
    t.SetPositionAndRotation(pivot + delta * (t.Position() - pivot), delta * t.Rotation());
    // Has to be set before the call below, because PositionOf turns the offset by this yaw. The
    // target then equals the current place, so that Move shifts nothing and serves to stop the
    // bodies and count the change. It passes false as the undo step has been dealt with above.
    live->yaw = turned;
    // The object stands where it stood: its place is measured from the turned offset.
    Move(id, PositionOf(*live), false);
    return true;
}

bool SandboxWorld::Lift(int id, float metres, bool record) {
    Live* live = Find(id);
    if (!live) return false;
    return Move(id, PositionOf(*live) + engine::Vec3::Up() * metres, record);
}

// The copy is built from its entry, so it takes over place, turn and freeze but stands in the
// prefab's pose, even if the original has fallen over.
int SandboxWorld::Duplicate(int id) {
    Live* live = Find(id);
    if (!live) return 0;
    RecordUndo();
    SandboxObject o;
    o.id = next_++;
    o.entry = live->entry;
    // One metre along the object's own right, not the world's, so the side follows its turn. All
    // values are read from live before Build, which adds to live_ and can leave the pointer
    // dangling.
    o.position = PositionOf(*live) + Yaw(live->yaw) * engine::Vec3::Right();
    o.yaw = live->yaw;
    o.frozen = live->frozen;
    if (!Build(o)) return 0;
    Changed();
    return o.id;
}

// Takes the object out of the scene but leaves its entry in live_ with a null root, because
// Restore calls this while looping over that list. The caller erases the entry.
void SandboxWorld::Remove(Live& live) {
    // Joints go first, while both bodies are still there. Both ends are checked: the joint's
    // components sit on body a, so removing only b's object would leave them behind.
    for (LiveJoint& j : liveJoints_)
        if (j.info.a == live.id || j.info.b == live.id)
            if (SandboxJointLink* link = j.link.Get()) link->Remove();
    liveJoints_.erase(std::remove_if(liveJoints_.begin(), liveJoints_.end(),
                                     [&](const LiveJoint& j) {
                                         return j.info.a == live.id || j.info.b == live.id;
                                     }),
                      liveJoints_.end());
    if (engine::SceneObject* root = live.root.Get()) {
        // Out of the world at once: a rebuilt object may stand in the same place this frame.
        root->SetActive(false);
        engine::Destroy(root);
    }
    live.root = nullptr;
}

bool SandboxWorld::Delete(int id) {
    Live* live = Find(id);
    if (!live) return false;
    RecordUndo();
    Remove(*live);
    // Also sweeps out entries whose object was destroyed by something else. The live pointer is
    // not valid after this.
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Live& l) { return !l.root; }),
                live_.end());
    Changed();
    return true;
}

bool SandboxWorld::Freeze(int id, bool frozen) {
    Live* live = Find(id);
    if (!live) return false;
    // Nothing to change is a success without an undo step, so the redo list survives it.
    if (live->frozen == frozen) return true;
    RecordUndo();
    live->frozen = frozen;
    ApplyFrozen(*live);
    Changed();
    return true;
}

void SandboxWorld::ClearAll() {
    RecordUndo();
    SandboxState empty;
    empty.rules = rules_;
    // The id counter carries on after a clear instead of starting over at 1.
    empty.nextId = next_;
    Restore(empty);
}

// Drops the oldest states beyond the limit: after the 51st push the first one is gone.
void SandboxWorld::Push(std::deque<SandboxState>& stack, SandboxState state) {
    stack.push_back(std::move(state));
    while (stack.size() > kUndoLimit) stack.pop_front();
}

// Call it before the change, since it stores the build as it stands. A new action also ends the
// redo line, whose states followed from a build that is now being left.
void SandboxWorld::RecordUndo() {
    Push(undo_, Snapshot());
    redo_.clear();
}

bool SandboxWorld::Undo() {
    if (undo_.empty()) return false;
    // Uses Push and not RecordUndo, which would clear the redo list. Example: after placing A and
    // then B, the undo stack holds the empty build and A; undo puts A with B on the redo stack and
    // restores A.
    Push(redo_, Snapshot());
    // Moved out before the pop, because Restore takes a reference and the popped element no longer
    // exists.
    SandboxState state = std::move(undo_.back());
    undo_.pop_back();
    Restore(state);
    return true;
}

bool SandboxWorld::Redo() {
    if (redo_.empty()) return false;
    Push(undo_, Snapshot());
    SandboxState state = std::move(redo_.back());
    redo_.pop_back();
    Restore(state);
    return true;
}

void SandboxWorld::Load(const SandboxState& state) {
    RecordUndo();
    Restore(state);
}

SandboxState SandboxWorld::Capture() const {
    return Capture(false);
}

SandboxState SandboxWorld::Snapshot() const {
    return Capture(true);
}

// Reads the live build back into data, in live_ order. With poses false, an object is just its
// place, turn and freeze, so a toppled one is saved upright; with poses true, each body's state
// goes along.
SandboxState SandboxWorld::Capture(bool poses) const {
    SandboxState s;
    s.rules = rules_;
    s.nextId = next_;
    for (const Live& l : live_) {
        const engine::SceneObject* root = l.root.Get();
        // ActiveSelf ignores the parents, so the objects are still captured when the level above
        // them has been switched off. ActiveInHierarchy would give an empty build then.
        if (!root || !root->ActiveSelf()) continue;  // gone: blown up, fallen off, hidden
        SandboxObject o;
        o.id = l.id;
        o.entry = l.entry;
        o.position = PositionOf(l);
        o.yaw = l.yaw;
        o.frozen = l.frozen;
        if (poses) CapturePose(l, o);
        s.objects.push_back(o);
    }
    for (const LiveJoint& j : liveJoints_) {
        const SandboxJointLink* link = j.link.Get();
        // Broken joints stay in liveJoints_ but are not written out, so a later restore does not
        // mend them.
        if (!link || !link->Holds()) continue;
        if (!Find(j.info.a) || (j.info.b != 0 && !Find(j.info.b))) continue;
        // The description made at joining time can be reused as it is: its anchors are local to
        // the bodies and stay right wherever those have moved.
        s.joints.push_back(j.info);
    }
    return s;
}

// Everything is destroyed and built again, even objects that do not differ, so pointers to scene
// objects or bodies held from before are no longer usable. Ids are the same afterwards, which lets
// the selection survive if its object is in the new state.
void SandboxWorld::Restore(const SandboxState& state) {
    for (Live& l : live_) Remove(l);
    live_.clear();
    liveJoints_.clear();
    // Has to come before the joints, since BuildJoint takes their break force from the rules.
    rules_ = state.rules;
    next_ = std::max(1, state.nextId);
    bool dead = false;
    for (const SandboxObject& o : state.objects) Build(o);
    // The objects' own joints enter with the entry's pose, as they did when it was placed; then
    // the bodies go where they were.
    engine::PhysicsSystem::Of(*this).EnterPending();
    for (const SandboxObject& o : state.objects) {
        if (Live* live = Find(o.id)) ApplyPose(*live, o);
        dead = dead || o.dead;
    }
    // Joints come after the poses, so they start with the bodies in their restored places and not
    // in the prefabs' layout.
    for (const SandboxJoint& j : state.joints) BuildJoint(j);
    next_ = std::max(next_, state.nextId);
    if (dead) KeepDeadRagdolls();
    if (!ObjectOf(selected_)) selected_ = 0;
    Changed();
}

// Adds what Snapshot needs beyond the placement: one record per body, keyed by its path under the
// root, and the state of a ragdoll.
void SandboxWorld::CapturePose(const Live& live, SandboxObject& o) const {
    const engine::SceneObject* root = live.root.Get();
    if (!root) return;
    for (const engine::RigidBody* rb : root->GetComponentsInChildren<engine::RigidBody>()) {
        SandboxBodyPose p;
        p.body = PathOf(live.id, rb);
        p.position = rb->Position();
        p.rotation = rb->Rotation();
        // For a kinematic body the velocities keep their defaults; ApplyPose skips them for such
        // bodies as well.
        if (!rb->IsKinematic()) {
            p.velocity = rb->Velocity();
            p.spin = rb->AngularVelocity();
        }
        o.pose.push_back(std::move(p));
    }
    if (const PlayerRagdoll* ragdoll = root->GetComponent<PlayerRagdoll>()) {
        o.dead = ragdoll->isDead;
        // A broken joint is an empty slot, noted by its index. If only slot 3 is empty, the list
        // is just 3, and the ragdoll rebuilt from the same entry loses the joint in that slot.
        for (size_t i = 0; i < ragdoll->confJoints.size(); ++i)
            if (!ragdoll->confJoints[i].Get()) o.broken.push_back(static_cast<int>(i));
    }
}

void SandboxWorld::ApplyPose(Live& live, const SandboxObject& o) {
    engine::SceneObject* root = live.root.Get();
    if (!root) return;
    if (PlayerRagdoll* ragdoll = root->GetComponent<PlayerRagdoll>()) {
        // The joints that had broken go before the limbs are put back where they lay: held,
        // a torn-off limb would be yanked back to its socket.
        for (int i : o.broken) {
            // An index outside this ragdoll's list is skipped, so a state that does not fit the
            // prefab cannot reach past the end.
            if (i < 0 || static_cast<size_t>(i) >= ragdoll->confJoints.size()) continue;
            if (engine::ConfigurableJoint* joint = ragdoll->confJoints[i].Get()) {
                // Disabled first so that it lets go of the limb now, whenever the destruction
                // takes effect.
                joint->SetEnabled(false);
                engine::Destroy(joint);
            }
            // The emptied slot is what CapturePose reads as broken, so the next snapshot keeps the
            // joint broken.
            ragdoll->confJoints[i] = nullptr;
        }
        if (o.dead) ragdoll->RestoreDead();
    }
    // Parents before children (the order of the hierarchy): a body set after its parent is not
    // moved again.
    for (const SandboxBodyPose& p : o.pose) {
        engine::RigidBody* rb = BodyAt(live.id, p.body);
        // A body that is not in the rebuilt object is passed over and the others are still placed.
        if (!rb) continue;
        rb->SetPosition(p.position);
        rb->SetRotation(p.rotation);
        if (rb->IsKinematic()) continue;
        rb->SetVelocity(p.velocity);
        rb->SetAngularVelocity(p.spin);
    }
}

// The reverse of PathOf: an empty path stands for the root itself, any other is looked up below
// it. Null means that the object, the child or its rigid body is not there.
engine::RigidBody* SandboxWorld::BodyAt(int id, const std::string& path) const {
    engine::SceneObject* root = ObjectOf(id);
    if (!root) return nullptr;
    engine::Transform* t = path.empty() ? &root->GetTransform() : root->GetTransform().Find(path);
    return t ? t->Owner()->GetComponent<engine::RigidBody>() : nullptr;
}

// Names a body in a way that outlives a rebuild, unlike a pointer. It climbs from the body to the
// root, putting each name in front, and leaves the root out: a Spine below Hips in S5 gives
// Hips/Spine.
std::string SandboxWorld::PathOf(int id, const engine::RigidBody* body) const {
    engine::SceneObject* root = ObjectOf(id);
    if (!root || !body) return {};
    std::string path;
    for (const engine::Transform* t = &body->GetTransform(); t && t != &root->GetTransform();
         t = t->Parent())
        path = path.empty() ? t->Owner()->Name() : t->Owner()->Name() + "/" + path;
    return path;
}

int SandboxWorld::Join(SandboxJointKind kind, engine::RigidBody* a, engine::Vec3 worldA,
                       engine::RigidBody* b, engine::Vec3 worldB, bool motor, float speed) {
    const int ida = a ? IdOf(a->Owner()) : 0;
    const int idb = b ? IdOf(b->Owner()) : 0;
    // Body a has to be part of a placed object, and so does b unless it is null, which means the
    // world. Two different bodies of the same object may be joined; a body to itself may not.
    if (ida == 0 || (b && idb == 0) || a == b) return 0;
    RecordUndo();
    SandboxJoint j;
    j.id = next_++;
    j.kind = kind;
    j.a = ida;
    j.aBody = PathOf(ida, a);
    j.aAnchor = a->GetTransform().InverseTransformPoint(worldA);
    j.b = idb;
    j.bBody = b ? PathOf(idb, b) : std::string();
    // With no second body the point stays in world space, since there is nothing for it to be
    // local to.
    j.bAnchor = b ? b->GetTransform().InverseTransformPoint(worldB) : worldB;
    // World up at the moment of joining, stored in the space of a. A hinge therefore turns about
    // what was vertical then, and its axis tilts along with the body later.
    j.axis = a->GetTransform().InverseTransformDirection(engine::Vec3::Up());
    // The distance between the touched points: (0,2,0) and (3,2,4) give 5.
    j.length = (worldA - worldB).Length();
    // Asking for a motor on any other kind of joint is ignored.
    j.motor = kind == SandboxJointKind::Hinge && motor;
    j.speed = speed;
    if (!BuildJoint(j)) {
        // Nothing was built, so the undo step recorded above is taken off again.
        undo_.pop_back();
        return 0;
    }
    Changed();
    return j.id;
}

// Makes a joint from its description, for new, authored and restored ones alike. The components go
// on body a's scene object, with a link beside the physics joint that carries the settings. It
// returns false and adds nothing when a body cannot be found.
bool SandboxWorld::BuildJoint(const SandboxJoint& j) {
    engine::RigidBody* a = BodyAt(j.a, j.aBody);
    engine::RigidBody* b = j.b != 0 ? BodyAt(j.b, j.bBody) : nullptr;
    if (!a || (j.b != 0 && !b)) return false;
    engine::SceneObject* owner = a->Owner();
    auto* link = owner->AddComponent<SandboxJointLink>();
    link->jointId = j.id;
    link->kind = j.kind;
    // The strength comes from the rules and not from the joint's own data, so a joint rebuilt
    // under other rules gets their value.
    link->breakForce = rules_.jointBreakForce;
    link->motor = j.motor;
    link->speed = j.speed;
    link->axis = j.axis;
    link->anchor = j.aAnchor;
    link->connectedAnchor = j.bAnchor;
    link->connected = b;
    link->length = j.length;
    if (j.kind == SandboxJointKind::Weld || j.kind == SandboxJointKind::Hinge) {
        auto* joint = owner->AddComponent<engine::ConfigurableJoint>();
        joint->connectedBody = b;
        joint->anchor = j.aAnchor;
        if (j.kind == SandboxJointKind::Hinge) {
            joint->axis = j.axis;
            // The second axis must not run along the first or the joint's frame is undefined. A
            // vertical axis (0,1,0) has y at 1, not below 0.9, and gets Right; a level one such as
            // (1,0,0) gets Up.
            joint->secondaryAxis =
                std::fabs(j.axis.y) < 0.9f ? engine::Vec3::Up() : engine::Vec3::Right();
        }
        // X is the turn about the joint's axis. A hinge leaves just that one free, and a weld
        // locks all three.
        joint->angularXMotion = j.kind == SandboxJointKind::Hinge ? engine::JointMotion::Free
                                                                  : engine::JointMotion::Locked;
        joint->angularYMotion = engine::JointMotion::Locked;
        joint->angularZMotion = engine::JointMotion::Locked;
        link->joint = joint;
    } else {
        auto* spring = owner->AddComponent<engine::SpringJoint>();
        spring->SetConnectedBody(b);
        spring->SetAnchor(j.aAnchor);
        // Turned off so that the anchor given on the next line counts, and not one the joint works
        // out for itself.
        spring->SetAutoConfigureConnectedAnchor(false);
        spring->SetConnectedAnchor(j.bAnchor);
        // A rope is a stiff spring that pulls only once taut; a spring a soft one.
        link->stiffness = j.kind == SandboxJointKind::Rope ? 4000.f : 150.f;
        spring->SetSpring(link->stiffness);
        // The damping goes with the stiffness: 60 for a rope, 4 for a spring.
        spring->SetDamper(j.kind == SandboxJointKind::Rope ? 60.f : 4.f);
        spring->SetMaxDistance(j.length);
        link->joint = spring;
    }
    liveJoints_.push_back({j, link});
    // Objects and joints share one counter: with an object 4 and a joint 5, the next id for either
    // is 6.
    next_ = std::max(next_, j.id + 1);
    return true;
}

bool SandboxWorld::DeleteJoint(int id) {
    for (size_t i = 0; i < liveJoints_.size(); ++i) {
        if (liveJoints_[i].info.id != id) continue;
        // Recorded only once the joint is found, so an unknown id leaves both undo and redo as
        // they were.
        RecordUndo();
        if (SandboxJointLink* link = liveJoints_[i].link.Get()) link->Remove();
        // The erase shifts the later entries, so the loop is left right after it.
        liveJoints_.erase(liveJoints_.begin() + static_cast<long>(i));
        Changed();
        return true;
    }
    return false;
}

// Can be less than the size of liveJoints_, where a broken joint stays until it is deleted or the
// build is restored.
size_t SandboxWorld::JointCount() const {
    size_t n = 0;
    for (const LiveJoint& j : liveJoints_)
        if (const SandboxJointLink* link = j.link.Get(); link && link->Holds()) ++n;
    return n;
}

// Picks the offered speed closest to the request: 0.3 becomes 0.25, and anything above 1 becomes
// 1. On a tie the slower one stays, because only a strictly closer speed replaces it: 0.75 is as
// far from 0.5 as from 1 and gives 0.5.
void SandboxWorld::SetSpeed(float speed) {
    float best = kSpeeds[0];
    for (float s : kSpeeds)
        if (std::fabs(s - speed) < std::fabs(best - speed)) best = s;
    speed_ = best;
    engine::Time::SetTimeScale(speed_);
}

float SandboxWorld::FrameSeconds() {
    const int fps = engine::Time::TargetFrameRate();
    // Follows the target frame rate, so a target of 30 gives 1/30 s. A target of zero or less
    // names no rate; 60 stands in and also avoids a division by zero.
    return 1.f / static_cast<float>(fps > 0 ? fps : 60);
}

// Does nothing while the clock runs. The paused speed stays set, so each call gives a single frame
// of time.
void SandboxWorld::StepFrame() {
    // One frame as the player sees them at 1x: the physics runs the steps that frame's time
    // holds (none or one at 60 frames a second), the behaviours and tweens the same time.
    if (Paused()) engine::Time::StepOnce(FrameSeconds());
}
