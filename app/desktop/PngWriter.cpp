/*
 * Turns raw pixels into a PNG file without a compression library. WritePng calls EncodePng, which
 * puts a filter byte before each row, wraps the rows in a zlib stream of stored blocks and packs
 * that into chunks. Chunk adds the length and the CRC, while Adler32 closes the zlib stream. An
 * empty result from EncodePng means refused input, and WritePng reports it as an error.
 */
#include "app/desktop/PngWriter.h"

#include <array>
#include <fstream>
#include <system_error>

namespace desktop {

namespace {

// Built on first use: entry n is the CRC remainder of the single byte n, so Crc32 can go a byte at
// a time instead of a bit at a time.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// PNG stores integers with the highest byte first: 0x01020304 becomes 01 02 03 04.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                           static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

void Chunk(std::vector<uint8_t>& out, const char type[4], std::span<const uint8_t> data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    PutU32(out, Crc32({out.data() + typeAt, data.size() + 4}));
}

}  // namespace

// The inversions at both ends cancel between calls, so Crc32(b, Crc32(a)) equals the CRC of a
// followed by b.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    const auto& table = CrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(std::span<const uint8_t> bytes) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : bytes) {
        // Reduced at each byte, so neither sum can overflow. The single byte 97 gives a = 98 and b
        // = 98, hence 0x00620062.
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(int width, int height, int channels,
                               std::span<const uint8_t> pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return {};
    // Widened to size_t before multiplying, so large images do not overflow int.
    const size_t stride = static_cast<size_t>(width) * channels;
    if (pixels.size() != stride * static_cast<size_t>(height)) return {};

    // Raw scanlines: a filter byte (0, none) before each row.
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = pixels.subspan(stride * y, stride);
        raw.insert(raw.end(), row.begin(), row.end());
    }

    // zlib stream: header (deflate, 32K window, no preset dictionary, check bits), stored blocks
    // of at most 65535 bytes each, then the Adler-32 of the raw data.
    std::vector<uint8_t> z{0x78, 0x01};
    size_t at = 0;
    do {
        // A 640 x 480 RGB image has 1921 * 480 = 922080 raw bytes: 14 full blocks and a last one
        // of 4590.
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        // Bit 0 marks the last block; the zero type bits mean stored.
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, unlike PNG's own integers, and is followed by its
        // complement.
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    PutU32(z, Adler32(raw));

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 6 for RGBA or 2 for RGB, then standard compression, standard
    // filtering and no interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

WriteResult WritePng(const std::filesystem::path& path, int width, int height, int channels,
                     std::span<const uint8_t> pixels) {
    std::vector<uint8_t> png = EncodePng(width, height, channels, pixels);
    if (png.empty())
        return {"cannot encode a " + std::to_string(width) + "x" + std::to_string(height) +
                " image"};
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return {"cannot create folder '" + path.parent_path().string() + "': " + ec.message()};
    // Written beside the target and renamed, so a reader never sees half a file.
    std::filesystem::path temp = path;
    // In the same folder as the target, so the rename does not cross file systems.
    temp += ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f)
            return {"cannot open '" + temp.string() +
                    "' for writing; check the folder is writable"};
        f.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
        if (!f) return {"cannot write '" + temp.string() + "' (disk full?)"};
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // Saved first, because remove overwrites ec.
        std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        return {"cannot write '" + path.string() + "': " + why};
    }
    return {};
}

}  // namespace desktop
