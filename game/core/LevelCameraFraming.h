#pragma once
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class VirtualCamera;
class RigidBody;
}  // namespace engine
class PlayerRagdoll;

/// Keeps every living ragdoll of its level in view: when a ragdoll comes to rest with a limb
/// outside the level's virtual camera's frame, the camera backs off along its view until all of
/// them fit again, and returns to its authored place once they are back. A resting ragdoll that
/// scenery hides from the camera (on a ledge above it) makes the camera rise to look over the
/// scenery. The Level adds it.
class LevelCameraFraming : public engine::Component {
    COMPONENT(LevelCameraFraming)
public:
    /// Share of the frame limbs are kept inside (1 is the frame's very edge).
    float margin = 0.85f;
    /// How fast the camera moves to the distance it needs, per second.
    float speed = 3;

    static void Reflect(engine::Reflector<LevelCameraFraming>& r) {
        r.Field("margin", &LevelCameraFraming::margin, engine::FieldCheck::Between(0.1, 1));
        r.Field("speed", &LevelCameraFraming::speed, engine::FieldCheck::Positive());
    }

    void LateUpdate() override;
    /// How far the camera is backed off now, in metres.
    float Offset() const { return offset_; }

    /// How far a camera at `position` looking along `rotation` with vertical field of view
    /// `fovDegrees` and `aspect` must back off so `point` lies inside `margin` of its frame.
    static float BackOffFor(engine::Vec3 position, engine::Quat rotation, float fovDegrees,
                            float aspect, float margin, engine::Vec3 point);

private:
    engine::Ref<engine::VirtualCamera> cam_;
    engine::Vec3 base_;     // the camera's own position, without the back-off
    engine::Vec3 applied_;  // where this component last put it
    bool hasBase_ = false;
    float offset_ = 0;
    float raise_ = 0;                // metres the camera is lifted to see over scenery
    bool settled_ = false;           // the level's first framing has been applied
    size_t lookCursor_ = 0;          // the next ragdoll checked for scenery
    std::vector<char> hiddenFlags_;  // per ragdoll of the level: scenery hid it at its last check
    // Per ragdoll of the level, its limbs' bodies, found once: a living ragdoll keeps its limbs,
    // and walking its hierarchy every frame cost more than all the framing sums.
    struct Limbs {
        engine::Ref<PlayerRagdoll> ragdoll;
        std::vector<engine::Ref<engine::RigidBody>> bodies;
    };
    std::vector<Limbs> limbs_;
    std::vector<engine::RigidBody*> found_;  // reused while filling an entry
};
