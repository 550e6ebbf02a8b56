/*
 * Hashes the four lattice points around a position into gradients and blends their contributions,
 * keeping no state, so equal inputs give equal noise.
 */
#include "engine/math/Noise.h"

#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// A fixed hash of a lattice point picks one of eight gradient directions.
float Gradient(int ix, int iy, float dx, float dy) {
    // Unsigned arithmetic wraps on overflow, so negative coordinates hash predictably too.
    uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    static const float gx[8] = {1, -1, 0, 0, 0.7071f, -0.7071f, 0.7071f, -0.7071f};
    static const float gy[8] = {0, 0, 1, -1, 0.7071f, 0.7071f, -0.7071f, -0.7071f};
    return gx[h & 7] * dx + gy[h & 7] * dy;
}

// Maps 0, 0.5 and 1 to themselves with zero slope at both ends, which hides cell borders.
float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

}  // namespace

float PerlinNoise(float x, float y) {
    // Floor, unlike truncation, keeps offsets in range below zero: -0.25 gives cell -1 and offset
    // 0.75.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);
    const float a = Gradient(ix, iy, dx, dy);
    const float b = Gradient(ix + 1, iy, dx - 1, dy);
    const float c = Gradient(ix, iy + 1, dx, dy - 1);
    const float d = Gradient(ix + 1, iy + 1, dx - 1, dy - 1);
    const float n = (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
    return 0.5f + n * 0.7071f;
}

}  // namespace engine
