#pragma once
#include <span>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class VirtualCamera;
class RigidBody;
}  // namespace engine
class PlayerRagdoll;

/// Keeps the action of its level in view with the level's virtual camera: every living ragdoll,
/// the body the player last flung (until it comes to rest or dies) and the place of the last
/// death (until it has been in view for a moment). When they do not all fit in the level's
/// framing the camera slides sideways and backs off (and, spread too far for that, zooms out),
/// critically damped and without overshoot, and eases back to the level's framing once all is
/// calm. It never passes through the ground or a wall (sphere casts on its way and from the
/// action to it); where they hold it nearer than the framing wants, it widens its view instead.
/// It holds still while a finger is down: the drag maps the finger through the camera, so a
/// moving camera would move the dragged limb. A resting ragdoll that scenery hides from the
/// camera (on a ledge above it) makes the camera rise to look over the scenery. The camera's
/// shake (its noise) rides on top of all this, on the main camera. The Level adds it.
class LevelCameraFraming : public engine::Component {
    COMPONENT(LevelCameraFraming)
public:
    /// Share of the frame the action is framed in (1 is the frame's very edge).
    float margin = 0.85f;
    /// Rate of the ease back to the level's framing, per second (the critical damping's
    /// natural frequency); the camera catches up with the action four times as fast.
    float speed = 3;

    static void Reflect(engine::Reflector<LevelCameraFraming>& r) {
        r.Field("margin", &LevelCameraFraming::margin, engine::FieldCheck::Between(0.1, 1));
        r.Field("speed", &LevelCameraFraming::speed, engine::FieldCheck::Positive());
    }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Where the camera stands now against its own place (where the level put it), in the level
    /// camera's own axes: x right, y up, z the distance backed off (metres); before the casts.
    engine::Vec3 Shift() const { return {shift_[0], shift_[1], shift_[2]}; }
    /// The same for where the action wants it this frame.
    engine::Vec3 Wanted() const { return wanted_; }
    /// Whether a body at `world` is still in the level for the camera: not farther than 100 m
    /// from the level's own camera place nor fallen 15 m below it. What has left the level
    /// (flung off its end, falling into the void) is not followed.
    bool Follows(engine::Vec3 world) const;
    /// Nothing to follow: no flung body in flight, no death place held, every living ragdoll
    /// inside the level's framing (as the level's first frame framed its ragdolls). The camera
    /// is then on its way back to it, or back.
    bool Calm() const { return calm_; }

    /// How far a camera at `position` looking along `rotation` with vertical field of view
    /// `fovDegrees` and `aspect` must back off so `point` lies inside `margin` of its frame.
    static float BackOffFor(engine::Vec3 position, engine::Quat rotation, float fovDegrees,
                            float aspect, float margin, engine::Vec3 point);

    /// The least move of a camera that frames every point of `local` (given in the camera's own
    /// axes, z forward): x and y slide it sideways, z backs it off. `tanX` and `tanY` are the
    /// frame's half-widths per metre of depth; every point ends at least `minDepth` in front.
    /// Of the back-off that would frame them without sliding, `zoomShare` is taken (at most
    /// `maxZoom` metres beyond what their spread needs), the rest is made up by sliding. Never
    /// more than `maxBack`: held short of their spread, it slides to leave as little out on
    /// either side.
    static engine::Vec3 FramingFor(std::span<const engine::Vec3> local, float tanX, float tanY,
                                   float minDepth, float zoomShare, float maxZoom, float maxBack);

    /// One frame of a critically damped approach of `value` (moving at `velocity`) to `target`
    /// at natural frequency `rate`, `dt` seconds long: exact for any step, never past the
    /// target and never away from it.
    static void Ease(float& value, float& velocity, float target, float rate, float dt);

private:
    void Dragging(engine::RigidBody* body);
    void DragEnd();

    engine::Ref<engine::VirtualCamera> cam_;
    engine::Vec3 base_;     // the camera's own position, without the framing
    float baseFov_ = 60;    // its own field of view
    engine::Vec3 applied_;  // where this component last put it
    float appliedFov_ = 0;
    bool hasBase_ = false;
    bool settled_ = false;  // the level's first framing has been applied
    bool calm_ = true;
    // The framing now, in the level camera's axes (x, y sideways, z backed off), its rate of
    // change, and the rise over scenery; the field of view beyond the level's own.
    float shift_[3] = {0, 0, 0};
    float shiftSpeed_[3] = {0, 0, 0};
    float raise_ = 0, raiseSpeed_ = 0;
    float widen_ = 0, widenSpeed_ = 0;
    engine::Vec3 wanted_;
    engine::Vec3 levelFraming_;  // the framing of the level's first frame, in the same axes

    size_t lookCursor_ = 0;  // the next ragdoll checked for scenery
    // Per ragdoll of the level, its limbs' bodies, found once: a living ragdoll keeps its limbs,
    // and walking its hierarchy every frame cost more than all the framing sums.
    struct Limbs {
        engine::Ref<PlayerRagdoll> ragdoll;
        std::vector<engine::Ref<engine::RigidBody>> bodies;
        bool alive = false;         // living at the last frame
        bool inView = false;        // inside the frame at the last frame: kept inside it
        bool hidden = false;        // scenery hid it at its last check
        engine::Vec3 lastCentre;    // where it was at the last frame
        size_t first = 0, end = 0;  // its entries in points_ this frame
    };
    std::vector<Limbs> limbs_;
    std::vector<engine::RigidBody*> found_;  // reused while filling an entry

    // The body the finger holds, then flings: framed until it rests, dies or flies too long.
    engine::Ref<engine::RigidBody> dragged_;
    std::vector<engine::Ref<engine::RigidBody>> flung_;
    engine::Ref<PlayerRagdoll> flungRagdoll_;
    bool flungAlive_ = false;  // it was a living ragdoll when let go
    bool flungInView_ = false;
    float flightTime_ = 0, restTime_ = 0;

    // The place of the last death: its limbs where they were.
    std::vector<engine::Vec3> deathPlace_;
    bool deathInView_ = false;
    float deathTime_ = 0, deathSeen_ = 0;

    // This frame's points in the level camera's own axes (reused: nothing allocated once warm):
    // everything to frame, with where moving bodies are heading; and the ones already in view,
    // which are never let out of it.
    std::vector<engine::Vec3> points_;
    std::vector<engine::Vec3> kept_;
    std::vector<engine::Vec3> ahead_;        // where moving bodies are heading
    std::vector<engine::Vec3> aheadAction_;  // the same for the flung body
};
