#pragma once
// Variants of the pile that go through the engine (and later the game), sharing the numbers of
// RagdollDesc.h with the plain-Bullet variant.
#include "RagdollDesc.h"

namespace bench {

struct PileSettings {
    int steps = kSteps;
    int iterations = 10;
    bool sweep = false;
    bool sleep = true;
    float sleepLinear = 0.8f;
    float sleepAngular = 1.0f;
    /// Keep the engine's default world settings instead of the ones above.
    bool useGameSettings = false;
};

struct PileResult {
    double msPerStep = 0;
    double meanHipHeight = 0;
};

/// Scene objects, components and the frame loop, one physics step per frame.
PileResult RunEngine(int ragdolls, const PileSettings& settings);
/// The game's ragdoll prefab with all its components, in the game's world settings.
PileResult RunGame(int ragdolls, const PileSettings& settings);
/// Median milliseconds of reloading the game scene (with a three-ragdoll level) and running
/// its first frame.
double MedianReloadMs(int reloads);

}  // namespace bench
