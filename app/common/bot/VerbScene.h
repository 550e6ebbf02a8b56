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
}  // namespace bot
