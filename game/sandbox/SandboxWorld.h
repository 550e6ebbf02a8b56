#pragma once
// The sandbox level's own component, beside its `Level`: it places catalogue entries, edits
// them (move, turn, lift, duplicate, delete, freeze, clear), joins bodies, undoes and redoes the
// last 50 actions, runs the game clock at the sandbox speeds, and holds the sandbox's rules
// (dead ragdolls stay, a TNT blast pushes everything near it). Its fields are the build itself,
// so a saved creation is a level template that carries it; a level without this component has
// none of its behaviour.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "game/sandbox/SandboxCatalogue.h"
#include "game/sandbox/SandboxState.h"

class Level;
class TNT;
class SandboxJointLink;
namespace engine {
class RigidBody;
class SceneObject;
}  // namespace engine

class SandboxWorld : public engine::Component {
    COMPONENT(SandboxWorld)
public:
    static constexpr size_t kUndoLimit = 50;
    /// The game clock's speeds the sandbox offers (0 is the pause).
    static constexpr float kSpeeds[] = {0.f, 0.1f, 0.25f, 0.5f, 1.f};

    // The build as authored on a saved creation (read once, at Start; Capture() is the truth
    // afterwards).
    bool keepDead = true;
    float blastRadius = 6;
    float blastForce = 60;
    float jointBreakForce = 750;
    std::vector<SandboxObject> objects;
    std::vector<SandboxJoint> joints;
    int nextId = 1;

    static void Reflect(engine::Reflector<SandboxWorld>& r);

    /// Being edited: the level never completes (a death is counted, nothing more). Off when a
    /// creation is played as a level. Run-time only, set before the first frame.
    bool editing = true;
    /// Run-time: a build loaded as one undo step once the authored one stands (coming back from
    /// playing a creation that is not the build being edited).
    std::optional<SandboxState> loadAfterStart;
    /// Run-time: said on the sandbox's screen when it opens.
    std::string greeting;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    const std::vector<SandboxEntry>& Catalogue() const { return catalogue_; }

    /// Places entry `entry` with its root at `at`, turned `yaw` degrees; its id, 0 when there
    /// is no such entry.
    int Spawn(std::string_view entry, engine::Vec3 at, float yaw = 0);
    /// Moves object `id` so that it stands at `to` (record: one undo step; a drag records once
    /// at its start and passes false while it moves).
    bool Move(int id, engine::Vec3 to, bool record = true);
    /// Turns object `id` to `yaw` degrees about the vertical axis through its main body.
    bool Rotate(int id, float yaw, bool record = true);
    /// Raises (or lowers) object `id` by `metres`.
    bool Lift(int id, float metres, bool record = true);
    /// A copy of object `id` one metre to its side (its joints are not copied); the copy's id.
    int Duplicate(int id);
    /// Removes object `id` and the joints it has.
    bool Delete(int id);
    /// Holds object `id` in place (every body kinematic) or lets it go again.
    bool Freeze(int id, bool frozen);
    /// Removes every placed object and joint.
    void ClearAll();
    /// One undo step for an action about to happen outside these operations (a drag).
    void RecordUndo();

    /// Joins `a` to `b` (or to the world when `b` is null) where the player touched them.
    /// Both must be bodies of placed objects (or b of none when null). The joint's id, or 0.
    int Join(SandboxJointKind kind, engine::RigidBody* a, engine::Vec3 worldA, engine::RigidBody* b,
             engine::Vec3 worldB, bool motor = false, float speed = 90);
    bool DeleteJoint(int id);
    /// Joints standing now (broken ones are gone).
    size_t JointCount() const;

    bool Undo();
    bool Redo();
    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }

    /// The build as it stands now: what a saved creation keeps (each object's place, turn and
    /// freeze).
    SandboxState Capture() const;
    /// The same with every body's pose and motion and the ragdolls' deaths: what an undo step
    /// keeps and brings back.
    SandboxState Snapshot() const;
    /// Replaces the build with `state` (no undo step); what is placed now goes.
    void Restore(const SandboxState& state);
    /// The same, as one undo step (loading a creation into the sandbox).
    void Load(const SandboxState& state);
    /// Counts every change of the build; the autosave writes when it moved.
    unsigned long Revision() const { return revision_; }

    /// The placed object `id`'s root, or null.
    engine::SceneObject* ObjectOf(int id) const;
    /// The id of the placed object `o` belongs to, or 0.
    int IdOf(const engine::SceneObject* o) const;
    void Select(int id) { selected_ = ObjectOf(id) ? id : 0; }
    int Selected() const { return ObjectOf(selected_) ? selected_ : 0; }
    size_t ObjectCount() const;

    /// The game clock: one of kSpeeds (others snap to the nearest).
    void SetSpeed(float speed);
    float Speed() const { return speed_; }
    bool Paused() const { return speed_ == 0; }
    /// While paused: the next frame runs one display frame of game time (FrameSeconds()), then
    /// the clock stands still again.
    void StepFrame();
    /// A display frame of game time at 1x (1/60 s).
    static float FrameSeconds();

    /// The live level this component stands on.
    Level* LevelOf() const;
    bool Started() const { return started_; }
    /// Played as a level: the build as it stood when play began.
    const SandboxState& PlayedBuild() const { return played_; }

private:
    struct Live {
        int id = 0;
        std::string entry;
        engine::Ref<engine::SceneObject> root;
        // The body that says where the object is (a ragdoll's hips), and where it sits in the
        // root's space as placed.
        engine::Ref<engine::RigidBody> anchor;
        engine::Vec3 offset;
        float yaw = 0;
        bool frozen = false;
        engine::Ref<TNT> tnt;
        bool blasted = false;
    };
    struct LiveJoint {
        SandboxJoint info;
        engine::Ref<SandboxJointLink> link;
    };

    void Changed() { ++revision_; }
    Live* Find(int id);
    const Live* Find(int id) const;
    engine::SceneObject* Build(const SandboxObject& o);
    bool BuildJoint(const SandboxJoint& j);
    void Remove(Live& live);
    void ApplyFrozen(Live& live);
    engine::Vec3 PositionOf(const Live& live) const;
    SandboxState Capture(bool poses) const;
    void CapturePose(const Live& live, SandboxObject& o) const;
    void ApplyPose(Live& live, const SandboxObject& o);
    engine::RigidBody* BodyAt(int id, const std::string& path) const;
    std::string PathOf(int id, const engine::RigidBody* body) const;
    void KeepDeadRagdolls();
    void PlayedThrough(bool);
    void PlayLeft();
    void Blast(const engine::Vec3& centre);
    void Push(std::deque<SandboxState>& stack, SandboxState state);

    std::vector<SandboxEntry> catalogue_;
    std::vector<Live> live_;
    std::vector<LiveJoint> liveJoints_;
    std::deque<SandboxState> undo_;
    std::deque<SandboxState> redo_;
    SandboxRules rules_;
    SandboxState played_;
    int next_ = 1;
    int selected_ = 0;
    unsigned long revision_ = 0;
    float speed_ = 1;
    bool started_ = false;
};
