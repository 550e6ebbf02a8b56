#pragma once
// A small PNG encoder for screenshots: 8-bit RGB or RGBA, rows unfiltered, the image data in
// stored (uncompressed) deflate blocks. Large files, but no compression library is needed and
// every viewer reads them.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace desktop {

/// CRC-32 as PNG chunks use it (polynomial 0xEDB88320), continuing from `crc`.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
/// Adler-32 as the zlib stream of a PNG ends with it.
uint32_t Adler32(std::span<const uint8_t> bytes);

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
