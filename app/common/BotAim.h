#pragma once
// What a press at a screen point would grab, asked the way the drag code asks it: the bot aims
// only at limbs a player's finger would really take, not at ones hidden behind scenery.
#include <functional>
#include <optional>

#include "engine/math/Vec3.h"

namespace engine {
class Camera;
class RigidBody;
}  // namespace engine

/// The body a press at `screen` would grab (sphere cast from the camera, nearest collider
/// origin around the hit), or null.
engine::RigidBody* BodyUnderPress(const engine::Camera& camera, engine::Vec2 screen);

/// A press that takes a body: where on the screen, and what it grabs.
struct BotGrab {
    engine::Vec2 screen;
    engine::RigidBody* body = nullptr;
};

/// Where a player would press to take the body whose centre is at `centre`: on the centre, or,
/// when scenery in front takes that press (a limb lying on a ledge above the camera, behind the
/// ledge's edge), a little above or beside it, as near as the drag probe still reaches the body.
/// `accept` says whether a press at a screen point that grabs a body will do (on the screen,
/// not on a button, the right ragdoll). Empty when no such press exists.
std::optional<BotGrab> FindGrabPoint(
    const engine::Camera& camera, engine::Vec3 centre,
    const std::function<bool(engine::Vec2, engine::RigidBody*)>& accept);
