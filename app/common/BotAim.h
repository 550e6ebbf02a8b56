#pragma once
// What a press at a screen point would grab, asked the way the drag code asks it: the bot aims
// only at limbs a player's finger would really take, not at ones hidden behind scenery.
#include "engine/math/Vec3.h"

namespace engine {
class Camera;
class RigidBody;
}

/// The body a press at `screen` would grab (sphere cast from the camera, nearest collider
/// origin around the hit), or null.
engine::RigidBody* BodyUnderPress(const engine::Camera& camera, engine::Vec2 screen);
