/*
 * Computes ground and noise textures on the CPU from hashed lattice noise. For each texel,
 * MakeGroundTexture turns the centre into tile coordinates and metres, asks GroundAt for a colour
 * factor and stores half of it as bytes; MakeNoiseTexture sums four noise layers directly.
 * Seamless repeats rest on two rules: noise periods are whole numbers that wrap at the edge, and
 * features measured in metres fit the length from GroundTileMetres a whole number of times.
 * Nothing is random between runs, as the seeds are constants.
 */
#include "app/gl/GroundTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {

using engine::GroundPattern;

namespace {

// Maps a lattice point and seed to a repeatable value from 0 to 1, both ends included. The
// arithmetic is unsigned so that overflow wraps, which signed integers do not guarantee.
float LatticeHash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits are kept because a float holds any integer of that size exactly.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise over `periodU` x `periodV` cells that repeats at the edges: (u, v) in 0..1.
float TiledNoise(float u, float v, int periodU, int periodV, int seed) {
    const float x = u * static_cast<float>(periodU), y = v * static_cast<float>(periodV);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Eases the blend so its slope is zero at each lattice point, which hides the cell edges: 0.25
    // becomes 0.15625 and 0.5 stays 0.5.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int cx, int cy) {
        // Wraps the cell into 0..period-1, negatives included: with period 4, cell 4 becomes 0 and
        // cell -1 becomes 3. This makes opposite edges of the tile meet.
        return LatticeHash(((cx % periodU) + periodU) % periodU,
                           ((cy % periodV) + periodV) % periodV, seed);
    };
    const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return a + (b - a) * fy;
}

float TiledNoise(float u, float v, int period, int seed) {
    return TiledNoise(u, v, period, period, seed);
}

// Rises from 0 at e0 to 1 at e1 and is flat outside them. The two edges must differ, as their
// difference is the divisor.
float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// 1 on a line `width` metres wide at every multiple of `spacing` metres along `x`.
float Line(float x, float spacing, float width) {
    // Distance to the nearest multiple: with spacing 3, x = 5.9 rounds to the line at 6 and gives
    // 0.1.
    const float d = std::fabs(x - spacing * std::round(x / spacing));
    // Full strength out to half the width, then a fade over a further 0.012 m to soften the edge.
    return 1 - Smoothstep(width * 0.5f, width * 0.5f + 0.012f, d);
}

// Colour factors rather than colours, so components may exceed 1 to brighten the ground.
struct Rgb {
    float r, g, b;
    Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The factor for the ground colour at (u, v) of the tile; x, y the same in metres.
Rgb GroundAt(GroundPattern pattern, float u, float v, float x, float y) {
    switch (pattern) {
        case GroundPattern::Grass: {
            const float tuft = TiledNoise(u, v, 24, 1), blade = TiledNoise(u, v, 96, 2);
            const float patch = TiledNoise(u, v, 3, 3) * 0.7f + TiledNoise(u, v, 8, 4) * 0.3f;
            const Rgb dry{1.22f, 1.12f, 0.72f};
            // Mowing stripes: ground within about 1 m of a multiple of 4 m is darker, so the 4 m
            // tile is dark at both ends, light in the middle, and joins up when repeated.
            const float mown = Line(x, 4.f, 2.f) > 0.5f ? 0.94f : 1.f;
            return Mix({1, 1, 1}, dry, Smoothstep(0.5f, 0.85f, patch)) *
                   ((0.8f + 0.32f * tuft) * (0.9f + 0.2f * blade) * mown);
        }
        case GroundPattern::Concrete: {
            // Slabs are 3 m square, so the 6 m tile holds two by two, each with its own tone from
            // the hash.
            const int sx = static_cast<int>(std::floor(x / 3)),
                      sy = static_cast<int>(std::floor(y / 3));
            const float tone = 0.92f + 0.12f * LatticeHash(sx, sy, 5);
            const float grit = TiledNoise(u, v, 64, 6), stain = TiledNoise(u, v, 4, 7);
            // Joints also fall on the tile's own edges, where each repeat draws half of the line.
            const float seam = std::max(Line(x, 3.f, 0.04f), Line(y, 3.f, 0.04f));
            return Rgb{1, 1, 1} *
                   (tone * (0.92f + 0.14f * grit) * (1 - 0.12f * Smoothstep(0.55f, 0.9f, stain)) *
                    (1 - 0.5f * seam));
        }
        case GroundPattern::Sand: {
            // The noise shifts the ripples by up to one and a half waves so they meander. The 14
            // and 4 waves across the tile must stay whole numbers or the ripples would break at
            // its edge.
            const float warp = TiledNoise(u, v, 5, 8);
            const float ripple =
                std::sin(2 * std::numbers::pi_v<float> * (u * 14 + v * 4 + warp * 1.5f));
            const float grain = TiledNoise(u, v, 128, 9), dune = TiledNoise(u, v, 3, 10);
            return Rgb{1, 1, 1} *
                   ((0.94f + 0.07f * ripple) * (0.93f + 0.14f * grain) * (0.92f + 0.12f * dune));
        }
        case GroundPattern::Wood: {
            const float rowWidth = 0.3f, plankLength = 2.4f;
            const int row = static_cast<int>(std::floor(y / rowWidth));
            // Shifts each row by its own part of a plank, so the end joints of neighbouring rows
            // do not line up.
            const float along = x + LatticeHash(row, 0, 11) * plankLength;
            // Two planks a row in a tile: the third is the next tile's first.
            const int plank = static_cast<int>(std::floor(along / plankLength)) % 2;
            const float tone = 0.8f + 0.32f * LatticeHash(row, plank, 12);
            // Grain runs along the planks: stretched noise, repeating with the tile.
            const float grain =
                TiledNoise(u, v, 3, 24, 13) * 0.4f + TiledNoise(u, v, 12, 160, 14) * 0.6f;
            const float seam = std::max(Line(along, plankLength, 0.012f), Line(y, rowWidth, 0.01f));
            return Mix({1, 1, 1}, {0.92f, 0.86f, 0.8f}, grain) *
                   (tone * (0.9f + 0.2f * grain) * (1 - 0.55f * seam));
        }
        case GroundPattern::Snow: {
            // Noise below 0.25 gives the full bluish hollow, above 0.8 the full bright crest.
            const float drift = Smoothstep(
                0.25f, 0.8f, TiledNoise(u, v, 3, 15) * 0.7f + TiledNoise(u, v, 9, 16) * 0.3f);
            const float crust = TiledNoise(u, v, 48, 17);
            return Mix({0.8f, 0.86f, 0.98f}, {1.04f, 1.04f, 1.04f}, drift) *
                   (0.95f + 0.08f * crust);
        }
    }
    // Reached only by a value outside the enum; a factor of 1 leaves the ground colour as it is.
    return {1, 1, 1};
}

}  // namespace

// These lengths are tied to the metre-based features in GroundAt: 4 m for the grass stripes, two 3
// m slabs for concrete. Changing one side alone leaves a visible cut at each repeat.
float GroundTileMetres(GroundPattern pattern) {
    switch (pattern) {
        case GroundPattern::Grass:
            return 4;
        case GroundPattern::Concrete:
            return 6;
        case GroundPattern::Sand:
            return 5;
        case GroundPattern::Wood:
            return 4.8f;  // two plank lengths, sixteen rows
        case GroundPattern::Snow:
            return 6;
    }
    return 4;
}

std::vector<uint8_t> MakeGroundTexture(GroundPattern pattern, int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 3);
    const float tile = GroundTileMetres(pattern), n = static_cast<float>(size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            // Samples texel centres: at size 16, u runs from 0.03125 to 0.96875 and never touches
            // the edge.
            const float u = (static_cast<float>(i) + 0.5f) / n,
                        v = (static_cast<float>(j) + 0.5f) / n;
            const Rgb c = GroundAt(pattern, u, v, u * tile, v * tile);
            uint8_t* px =
                &out[(static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(i)) *
                     3];
            for (int k = 0; k < 3; ++k) {
                const float f = k == 0 ? c.r : k == 1 ? c.g : c.b;
                // Halving leaves room for factors up to 2: a factor of 1 is stored as 128, 1.5 as
                // 191, and anything above 2 is clamped to 255.
                px[k] = static_cast<uint8_t>(std::lround(std::clamp(f * 0.5f, 0.f, 1.f) * 255));
            }
        }
    return out;
}

std::vector<uint8_t> MakeNoiseTexture(int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float n = static_cast<float>(size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / n,
                        v = (static_cast<float>(j) + 0.5f) / n;
            // The weights add up to 1, so the sum stays within 0..1 without rescaling.
            const float f = TiledNoise(u, v, 4, 21) * 0.5f + TiledNoise(u, v, 8, 22) * 0.25f +
                            TiledNoise(u, v, 16, 23) * 0.15f + TiledNoise(u, v, 32, 24) * 0.1f;
            out[static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(i)] =
                static_cast<uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255));
        }
    return out;
}

}  // namespace desktop
