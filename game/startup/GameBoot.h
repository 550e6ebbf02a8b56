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
/// The scene files of the build list, by build index.
inline constexpr const char* kSceneFiles[] = {"Splash", "Loading", "Game"};

/// Registers splash (0), loading (1) and game (2), each built from its scene file, and applies
/// the game's world settings.
void RegisterScenes(engine::Engine& engine);

/// The game's tuning of the physics worlds `engine` builds from now on.
void ApplyWorldSettings(engine::Engine& engine);

}  // namespace GameBoot
