#pragma once
// Screenshots as PNG files: 8-bit RGB or RGBA, compressed by stb_image_write (zlib's deflate at
// its default level), a few hundred kilobytes for a phone-sized frame.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace desktop {

/// The PNG file of an image whose rows run top to bottom, `channels` 3 (RGB) or 4 (RGBA) bytes a
/// pixel; empty when the sizes do not match the pixel count.
std::vector<uint8_t> EncodePng(int width, int height, int channels,
                               std::span<const uint8_t> pixels);

/// Success, or what kept the file from being written.
struct [[nodiscard]] WriteResult {
    std::string error;
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

/// Encodes and writes a PNG file, creating its folder when missing.
WriteResult WritePng(const std::filesystem::path& path, int width, int height, int channels,
                     std::span<const uint8_t> pixels);

}  // namespace desktop
