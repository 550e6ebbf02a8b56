// The screenshot encoder: what it writes decodes, with an independent decoder (stb_image), to the
// same pixels, compressed.
#include "app/gl/PngWriter.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DataDir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

struct Decoded {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
};

// EXPECT_NE is used because gtest's ASSERT macros only work in functions returning void. On a
// failed decode the sizes seen by the caller may not match any image, but pixels stays empty.
Decoded Decode(const std::vector<uint8_t>& png) {
    Decoded d;
    // The final 0 asks stb_image to keep the file's own channel count, so d.channels describes
    // both the PNG and the returned buffer.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &d.width,
                                            &d.height, &d.channels, 0);
    EXPECT_NE(pixels, nullptr) << stbi_failure_reason();
    if (!pixels) return d;
    // The copy has to come before stbi_image_free, which releases the decoder's buffer.
    d.pixels.assign(pixels, pixels + static_cast<size_t>(d.width) * d.height * d.channels);
    stbi_image_free(pixels);
    return d;
}

TEST(PngWriterTest, ImagesRoundTripCompressed) {
    struct Case {
        int width, height, channels;
    } cases[] = {
        {1, 1, 3},
        {3, 2, 4},
        {300, 250, 3},
        {255, 257, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * c.channels);
        // The cast keeps the value modulo 256: byte 40 is 280 + 3 = 283, stored as 27. The i / 13
        // term stops the pattern from simply repeating every 256 bytes.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
        std::vector<uint8_t> png = desktop::EncodePng(c.width, c.height, c.channels, pixels);
        ASSERT_FALSE(png.empty());
        Decoded d = Decode(png);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.pixels, pixels);
    }
    // A flat frame, like most of a screenshot's sky, takes a small part of its raw size.
    std::vector<uint8_t> flat(540 * 960 * 3, 90);
    // The raw frame is 1,555,200 bytes, so the PNG must stay under 31,104.
    EXPECT_LT(desktop::EncodePng(540, 960, 3, flat).size(), flat.size() / 50);
}

TEST(PngWriterTest, RefusesSizesThatDoNotMatchThePixels) {
    std::vector<uint8_t> six(6);
    // 2 x 2 x 3 needs 12 bytes and gets six.
    EXPECT_TRUE(desktop::EncodePng(2, 2, 3, six).empty());
    // Zero width agrees with an empty buffer, so the size itself must be refused.
    EXPECT_TRUE(desktop::EncodePng(0, 2, 3, {}).empty());
    // Four bytes do match 2 x 1 x 2, which leaves the channel count of 2 as the reason to refuse.
    EXPECT_TRUE(desktop::EncodePng(2, 1, 2, std::vector<uint8_t>(4)).empty());
    EXPECT_FALSE(desktop::EncodePng(2, 1, 3, six).empty());
}

TEST(PngWriterTest, WritesTheFileAndItsFolder) {
    engine::Result<std::filesystem::path> dir = engine::DataDir::Ensure();
    ASSERT_TRUE(dir) << dir.error();
    // The test creates neither subfolder, leaving that to WritePng.
    std::filesystem::path path = dir.value() / "shots" / "deeper" / "a.png";
    std::vector<uint8_t> pixels{255, 0, 0, 0, 255, 0};
    ASSERT_TRUE(desktop::WritePng(path, 2, 1, 3, pixels));
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    // This holds only while encoding the same pixels twice gives identical bytes.
    EXPECT_EQ(bytes, desktop::EncodePng(2, 1, 3, pixels));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));

    // A folder where the file should go is a problem named in the result, not a crash.
    std::filesystem::create_directories(dir.value() / "taken.png");
    engine::Result<void> r = desktop::WritePng(dir.value() / "taken.png", 2, 1, 3, pixels);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("taken.png"), std::string::npos) << r.error();
}

}  // namespace
