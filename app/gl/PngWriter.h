#pragma once
// Screenshots as PNG files: 8-bit RGB or RGBA, compressed by stb_image_write (zlib's deflate at
// its default level), a few hundred kilobytes for a phone-sized frame.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace desktop {

/// The PNG file of an image whose rows run top to bottom, `channels` 3 (RGB) or 4 (RGBA) bytes a
/// pixel; empty when the sizes do not match the pixel count.
std::vector<uint8_t> EncodePng(int width, int height, int channels,
                               std::span<const uint8_t> pixels);

/// Encodes and writes a PNG file, creating its folder when missing; fails with what kept the
/// file from being written.
engine::Result<void> WritePng(const std::filesystem::path& path, int width, int height,
                              int channels, std::span<const uint8_t> pixels);

}  // namespace desktop
