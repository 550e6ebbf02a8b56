#pragma once
// The first scene load of an app, with its content errors collected so the app can stop on them
// instead of running an empty scene.
#include <string>

namespace engine {
class Engine;
}

/// Loads build scene `index` now; returns the content errors it logged (empty when it loaded).
std::string LoadStartScene(engine::Engine& engine, int index);
