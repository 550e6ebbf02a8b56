#pragma once
#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/physics/Id.h"

namespace engine::physics {

/// A slack spring between a point on `body` and a point on `connectedBody` (or a world point).
/// It pulls only once the points are farther apart than `maxDistance`, and is solved as an
/// implicit impulse each step, so drag stiffnesses stay stable.
struct SpringDesc {
    BodyId body;
    /// Attachment point in `body`'s pose frame.
    Vec3 anchor;
    /// Null: `connectedAnchor` is a world point.
    BodyId connectedBody;
    /// Attachment point in `connectedBody`'s pose frame, or in the world.
    Vec3 connectedAnchor;
    /// N/m beyond the slack.
    float spring = 50.f;
    /// N*s/m along the spring, while it pulls.
    float damper = 5.f;
    /// Slack in metres before the spring pulls.
    float maxDistance = 0.f;
};

}  // namespace engine::physics
