#pragma once
// Start-up shared by the apps: the build list of scenes and where the store lives.
#include <string>

namespace engine {
class Engine;
}

namespace GameBoot {

/// Build indices of the game's scenes.
inline constexpr int kSplashScene = 0;
inline constexpr int kLoadingScene = 1;
inline constexpr int kGameScene = 2;

/// Registers splash (0), loading (1) and game (2), each built from its scene file, and applies
/// the game's world settings.
void RegisterScenes(engine::Engine& engine);

/// The game's tuning of the physics worlds `engine` builds from now on.
void ApplyWorldSettings(engine::Engine& engine);

}  // namespace GameBoot
