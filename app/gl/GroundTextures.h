#pragma once
// The themed look's textures, made at start-up instead of shipped: a ground material per
// pattern and a soft noise for clouds and large-scale variation. Each tiles seamlessly, so the
// shaders repeat them over any floor and sky; a texture fetch costs less than noise computed per
// pixel, and the mipmaps keep distant ground from shimmering.
#include <cstdint>
#include <vector>

#include "engine/render/LevelTheme.h"

namespace desktop {

/// Metres of floor one repeat of a pattern's texture covers.
float GroundTileMetres(engine::GroundPattern pattern);

/// A `size` x `size` RGB texture of `pattern`: per texel the factor (halved, 0..2 stored as
/// 0..255) that the theme's ground colour is multiplied by. `size` is a power of two from 16.
std::vector<uint8_t> MakeGroundTexture(engine::GroundPattern pattern, int size);

/// A `size` x `size` single-channel texture of soft tiling noise (a few octaves, 0..255).
std::vector<uint8_t> MakeNoiseTexture(int size);

}  // namespace desktop
