#pragma once
// Smooth two-dimensional gradient noise, mostly in [0, 1] (it can stray slightly outside).
namespace engine {

/// Perlin noise at (x, y): 0.5 at whole-number points, smooth in between.
float PerlinNoise(float x, float y);

}  // namespace engine
