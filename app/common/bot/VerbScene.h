#pragma once
// Lookups the bot's verbs share: the level being played, its living ragdolls, screen points.
#include <vector>

#include "engine/math/Vec3.h"

class Level;
class PlayerRagdoll;

namespace bot {
/// The level instance being played, or null.
Level* CurrentLevel();
/// The level's ragdolls that are alive and showing.
std::vector<PlayerRagdoll*> LivingRagdolls();
/// Where `world` shows on the screen; false when it is off screen or behind the camera.
bool OnScreen(engine::Vec3 world, engine::Vec2& screen);
/// OnScreen, and no widget covers the point: a tap there reaches the scene, not a button.
bool Tappable(engine::Vec3 world, engine::Vec2& screen);
/// A screen corner with no widget, for a tap that must do nothing.
inline constexpr engine::Vec2 kNowhere{1, 1};
}  // namespace bot
