// The screenshot encoder: checksums against their published values, and a round trip through a
// small reader that checks every structure a strict decoder checks.
#include "app/desktop/PngWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string_view>

#include "engine/platform/DataDir.h"

namespace {

using desktop::Adler32;
using desktop::Crc32;

// The span views the caller's characters without a copy, so the text must outlive it, as string
// literals do.
std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Reads a big-endian number from four bytes starting at `at`, all of which must exist: 00 00 01 2C
// gives 300. The casts come before the shifts because a byte of 0x80 or more, promoted to int,
// would run into the sign bit at << 24.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

struct Decoded {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
};

// Reads what EncodePng writes: the signature, chunks with their CRCs, the zlib header, stored
// deflate blocks with their length complements, the Adler-32 and the filter bytes.
Decoded Decode(const std::vector<uint8_t>& png) {
    Decoded d;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    std::vector<uint8_t> z;
    size_t at = 8;
    bool ended = false;
    // A chunk takes at least 12 bytes: length, type and CRC, four each. Stopping at IEND lets the
    // size check after the loop catch trailing bytes.
    while (at + 12 <= png.size() && !ended) {
        uint32_t len = U32(png, at);
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the type and the data but not the length field, hence the start at +4 and
        // the len + 4 bytes.
        EXPECT_EQ(Crc32({png.data() + at + 4, len + 4}), U32(png, at + 8 + len)) << type;
        const uint8_t* data = png.data() + at + 8;
        if (type == "IHDR") {
            d.width = static_cast<int>(U32(png, at + 8));
            d.height = static_cast<int>(U32(png, at + 12));
            EXPECT_EQ(data[8], 8);  // bit depth
            // Colour type 6 is RGBA and 2 is RGB; another type leaves 0, which fails the caller's
            // channel check.
            d.channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
        } else if (type == "IDAT") {
            // The IDAT payloads form one zlib stream that may be cut anywhere, so they are joined
            // before parsing.
            z.insert(z.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(at, png.size());
    // The two header bytes, read as one big-endian number, must divide by 31: 78 01 is 30721, or
    // 31 * 991.
    EXPECT_EQ(((z[0] << 8) | z[1]) % 31, 0) << "zlib header check bits";
    EXPECT_EQ(z[0] & 0x0F, 8) << "deflate";
    std::vector<uint8_t> raw;
    size_t p = 2;
    bool last = false;
    while (!last) {
        // Bit 0 marks the final block and the next two bits give its type. Stored data ends on a
        // byte boundary, so each block header starts a fresh byte.
        last = z[p] & 1;
        EXPECT_EQ((z[p] >> 1) & 3, 0) << "stored block";
        uint16_t n = static_cast<uint16_t>(z[p + 1] | (z[p + 2] << 8));
        uint16_t nn = static_cast<uint16_t>(z[p + 3] | (z[p + 4] << 8));
        EXPECT_EQ(static_cast<uint16_t>(~n), nn);
        raw.insert(raw.end(), z.begin() + p + 5, z.begin() + p + 5 + n);
        // Five bytes precede the data: the block header, the length and its complement.
        p += 5 + n;
    }
    uint32_t adler = U32(z, p);
    EXPECT_EQ(adler, Adler32(raw));
    EXPECT_EQ(p + 4, z.size());
    size_t stride = static_cast<size_t>(d.width) * d.channels;
    // One filter byte leads each row, so a 3x2 RGBA image has (12 + 1) * 2 = 26 raw bytes.
    EXPECT_EQ(raw.size(), (stride + 1) * d.height);
    for (int y = 0; y < d.height; ++y) {
        EXPECT_EQ(raw[y * (stride + 1)], 0) << "filter byte of row " << y;
        d.pixels.insert(d.pixels.end(), raw.begin() + y * (stride + 1) + 1,
                        raw.begin() + (y + 1) * (stride + 1));
    }
    return d;
}

TEST(PngWriterTest, ChecksumsMatchTheirReferenceValues) {
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(Bytes("")), 0u);
    EXPECT_EQ(Crc32(Bytes("IEND")), 0xAE426082u);  // the CRC every PNG file ends with
    EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(Adler32(Bytes("")), 1u);
    // Adler-32's sums wrap at 65521: a long run of 0xFF bytes exercises the modulo.
    std::vector<uint8_t> ff(100000, 0xFF);
    // The reference reduces after every byte, so neither sum can overflow and each fits its 16-bit
    // half of the result.
    uint64_t a = 1, b = 0;
    for (uint8_t v : ff) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Adler32(ff), static_cast<uint32_t>((b << 16) | a));
}

TEST(PngWriterTest, ImagesRoundTrip) {
    // With filter bytes, 300x250 RGB is 901 * 250 = 225250 bytes, which needs at least four stored
    // blocks.
    struct Case {
        int width, height, channels;
    } cases[] = {
        {1, 1, 3},
        {3, 2, 4},
        {300, 250, 3},  // more than one stored block (65535 bytes each)
        {255, 257, 4},  // rows that straddle block boundaries
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * c.channels);
        // The i / 13 term breaks the 256-byte period of i * 7, so misplaced bytes show up.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
        std::vector<uint8_t> png = desktop::EncodePng(c.width, c.height, c.channels, pixels);
        ASSERT_FALSE(png.empty());
        Decoded d = Decode(png);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.pixels, pixels) << c.width << "x" << c.height;
    }
}

TEST(PngWriterTest, RefusesSizesThatDoNotMatchThePixels) {
    // Six bytes fit 2x1 RGB but not 2x2, which needs 12. The two-channel case has the right byte
    // count and is refused for its channels alone.
    std::vector<uint8_t> six(6);
    EXPECT_TRUE(desktop::EncodePng(2, 2, 3, six).empty());
    EXPECT_TRUE(desktop::EncodePng(0, 2, 3, {}).empty());
    EXPECT_TRUE(desktop::EncodePng(2, 1, 2, std::vector<uint8_t>(4)).empty());
    EXPECT_FALSE(desktop::EncodePng(2, 1, 3, six).empty());
}

TEST(PngWriterTest, WritesTheFileAndItsFolder) {
    engine::DataDirResult dir = engine::DataDir::Ensure();
    ASSERT_TRUE(dir) << dir.error;
    std::filesystem::path path = dir.path / "shots" / "deeper" / "a.png";
    std::vector<uint8_t> pixels{255, 0, 0, 0, 255, 0};
    ASSERT_TRUE(desktop::WritePng(path, 2, 1, 3, pixels));
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, desktop::EncodePng(2, 1, 3, pixels));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));

    // A folder where the file should go is a problem named in the result, not a crash.
    std::filesystem::create_directories(dir.path / "taken.png");
    desktop::WriteResult r = desktop::WritePng(dir.path / "taken.png", 2, 1, 3, pixels);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("taken.png"), std::string::npos) << r.error;
}

}  // namespace
