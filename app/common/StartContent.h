#pragma once
// The first scene load of an app, after the content check of everything the game will load, with
// the content errors collected so the app can stop on them instead of running an empty scene.
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

/// Checks the whole start content (GameBoot::CheckContent, with `levelFile` when one is played
/// on its own), then loads build scene `index` now; returns the content errors found, already
/// logged (empty when the content is sound and the scene loaded).
std::string LoadStartScene(engine::Engine& engine, int index, std::string_view levelFile = {});
