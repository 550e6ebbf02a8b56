// Raw DEFLATE both ways: what the compressor writes reads back exactly, streams of the other
// block kinds (from zlib) read too, and a damaged, cut-short or oversized stream is refused
// without ever holding more than its limit.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/Deflate.h"

namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

}  // namespace

TEST(DeflateTest, WhatItPacksUnpacksExactlyAndTextShrinks) {
    std::string json = "{\"objects\": [";
    for (int i = 0; i < 300; ++i)
        json += "{\"id\": " + std::to_string(i) + ", \"entry\": \"Ragdoll#" +
                std::to_string(i % 12) + "\", \"position\": [" + std::to_string(i * 0.5) +
                ", 0, 1.25], \"frozen\": false},";
    json += "]}";
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"nothing", ""},
        {"one byte", "x"},
        {"every byte value",
         [] {
             std::string s;
             for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
             return s;
         }()},
        {"a run longer than the longest match", std::string(1000, 'a')},
        {"repeats further back than the window", Noise(40000, 1) + Noise(40000, 1)},
        {"noise", Noise(5000, 2)},
        {"a creation's JSON", json},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string packed = engine::Deflate(c.data);
        const engine::Result<std::string> back = engine::Inflate(packed, c.data.size());
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back.value(), c.data);
    }
    EXPECT_LT(engine::Deflate(json).size() * 5, json.size()) << "text packs at least 5 to 1";
}

TEST(DeflateTest, StreamsOfEveryBlockKindFromZlibRead) {
    // Python's zlib, raw (wbits -15): level 0 (a stored block) and level 9 (dynamic codes).
    const engine::Result<std::string> stored =
        engine::Inflate(FromHex("011000efff73746f7265642c206173206974206973"), 100);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored.value(), "stored, as it is");
    const engine::Result<std::string> dynamic = engine::Inflate(
        FromHex("7d52d112c2200cfb157ead0a373c1138c4f3f795b4db5a367de9b192a44959bce525b86ba31edc3b"
                "24ef1a2dbea4e42ee5957c68ee59db17b27d46e0133dea861444cffd408622cada19a849da8c85b2"
                "069b51f84031243d5a4439d19d3a65623077a638d01294611a00ca18c2e97face6e814be4a0d2629"
                "6ba0cd8c71e2a618193476a1b77562555171945bb3c3b365b378544f0ffabff787263374dd13eca7"
                "79b2b83277eb14ed5847d09b12a80acb9e4d4cdceaff418400fd00"),
        1000);
    ASSERT_TRUE(dynamic) << dynamic.error();
    EXPECT_EQ(dynamic.value().size(), 741u);
    EXPECT_EQ(dynamic.value().rfind("hinge crate weld ragdoll boulder spring boulder", 0), 0u);
}

TEST(DeflateTest, DamagedCutShortAndOversizedStreamsAreRefused) {
    const std::string text = "a creation " + std::string(3000, 'z') + Noise(200, 3);
    const std::string packed = engine::Deflate(text);
    // Cut anywhere short of its end it is refused, never taken for a shorter text.
    for (size_t n = 0; n < packed.size(); ++n)
        EXPECT_FALSE(engine::Inflate(packed.substr(0, n), 1 << 20)) << "cut at " << n;
    // A bomb: 16 MiB of zeros packs into about 100 KiB (small enough for a link); unpacking
    // stops at the limit.
    const std::string bomb = engine::Deflate(std::string(16 << 20, '\0'));
    EXPECT_LT(bomb.size(), 128u * 1024);
    const engine::Result<std::string> burst = engine::Inflate(bomb, 512 * 1024);
    ASSERT_FALSE(burst);
    EXPECT_NE(burst.error().find("more than 524288 bytes"), std::string::npos) << burst.error();
    EXPECT_FALSE(engine::Inflate(packed, text.size() - 1)) << "one byte over is over";
    const struct {
        const char* what;
        std::string data;
        const char* says;
    } damaged[] = {
        {"block kind 3", FromHex("07"), "unknown block kind"},
        {"a stored length and its check differ", FromHex("010500fbff68656c6c6f"), "damaged"},
        // Fixed codes: literal 'a', then length 3 at distance 2 with only one byte out.
        {"a repeat before the start", FromHex("4b04420000"), "before the start"},
    };
    for (const auto& d : damaged) {
        const engine::Result<std::string> r = engine::Inflate(d.data, 1000);
        ASSERT_FALSE(r) << d.what;
        EXPECT_NE(r.error().find(d.says), std::string::npos) << d.what << ": " << r.error();
    }
    // Noise never gets past its limit, whatever it decodes to.
    for (unsigned seed = 0; seed < 500; ++seed) {
        const engine::Result<std::string> r = engine::Inflate(Noise(64, seed), 4096);
        EXPECT_LE(r.value().size(), 4096u);  // empty when refused
    }
}
