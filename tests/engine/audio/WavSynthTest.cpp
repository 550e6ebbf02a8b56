// WAV files in and out, and the synthesiser's recipes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"
#include "engine/core/Engine.h"

namespace {

using namespace engine;

TEST(WavTest, WritesAndReadsSixteenBitPcm) {
    PcmSound in;
    in.sampleRate = 22050;
    // These samples stay within 0.8, inside the range that is stored unclamped. One 16-bit step is
    // about 3e-5, so the 1e-4 tolerance below leaves room for rounding.
    for (int i = 0; i < 1000; ++i)
        in.samples.push_back(std::sin(static_cast<float>(i) * 0.05f) * 0.8f);
    in.samples.push_back(3.f);  // clamped, not wrapped
    // The process id keeps test processes that run at the same time from writing to the same file.
    const auto path = (std::filesystem::temp_directory_path() /
                       ("wav_test_roundtrip-" + std::to_string(::getpid()) + ".wav"))
                          .string();
    ASSERT_TRUE(WriteWav(path, in)) << "write";
    auto out = ReadWav(path);
    // Removed before the result is checked, so a failed read leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out.value().sampleRate, 22050);
    ASSERT_EQ(out.value().samples.size(), in.samples.size());
    for (size_t i = 0; i < 1000; ++i) EXPECT_NEAR(out.value().samples[i], in.samples[i], 1e-4f);
    EXPECT_NEAR(out.value().samples.back(), 1.f, 1e-4f);
}

TEST(WavTest, BadFilesNameTheProblem) {
    struct Case {
        // The RIFF size counts the bytes after itself: 4 for 'WAVE' alone, and 28 for 'WAVE' (4),
        // a chunk header (8) and its 16-byte body.
        std::vector<unsigned char> bytes;
        const char* says;
    } cases[] = {
        {{}, "not a WAV file"},
        {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no 'fmt ' chunk"},
        {{'R', 'I', 'F', 'F', 28, 0, 0,    0,    'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0,
          0,   0,   2,   0,   1,  0, 0x44, 0xac, 0,   0,   0,   0,   0,   0,   4,   0,   16, 0},
         "no 'data' chunk"},
    };
    for (const auto& c : cases) {
        auto r = DecodeWav(c.bytes, "x.wav");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
    EXPECT_NE(ReadWav("/nonexistent/x.wav").error().find("cannot be read"), std::string::npos);
}

TEST(SynthTest, RendersLayersDeterministicallyToThePeak) {
    SynthRecipe r;
    r.seconds = 0.5f;
    r.seed = 7;
    SynthLayer noise;
    noise.wave = SynthWave::Noise;
    noise.filter = SynthFilter::LowPass;
    noise.cutoff = 4000;
    noise.cutoffEnd = 200;
    noise.decay = 0.1f;
    SynthLayer thump;
    thump.freq = 120;
    thump.freqEnd = 40;
    thump.delay = 0.1f;
    r.layers = {noise, thump};
    auto a = RenderSynth(r, 48000);
    auto b = RenderSynth(r, 48000);
    // 0.5 s at 48000 Hz is 24000 samples; the later release after the end of a layer does not
    // lengthen the clip.
    ASSERT_EQ(a.size(), 24000u);
    // Compared bit for bit: the same recipe and seed must give the same samples. The changed seed
    // at the end shows that the seed does reach the noise.
    EXPECT_EQ(a, b);
    float peak = 0;
    for (float s : a) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, r.peak, 1e-4f);
    EXPECT_LT(std::fabs(a.back()), 1e-3f) << "layers end on their release, not a click";
    r.seed = 8;
    EXPECT_NE(RenderSynth(r, 48000), a);
}

TEST(SynthTest, LoopableTailsWrapIntoTheStart) {
    SynthRecipe r;
    r.seconds = 1;
    r.loopable = true;
    SynthLayer late;
    // The layer runs from 0.9 s to 1.2 s in a clip of 1 s, so its last 0.2 s have to wrap. Sample
    // 48000 / 20 = 2400, at 0.05 s, lies within that wrapped part.
    late.delay = 0.9f;
    late.duration = 0.3f;
    late.decay = 0;
    r.layers = {late};
    auto s = RenderSynth(r, 48000);
    EXPECT_GT(std::fabs(s[48000 / 20]), 0.01f) << "the last 0.2 s sound at the start";

    // A layer held to the end crossfades over the seam instead of dipping there.
    SynthLayer held;
    // At 200 Hz a cycle is 240 samples, so the windows of 2400 and 4800 samples hold 10 and 20
    // whole cycles and their averages do not depend on phase.
    held.freq = 200;
    held.decay = 0;
    r.layers = {held};
    s = RenderSynth(r, 48000);
    // Averages the absolute value over a window, which must lie inside the clip as indexes are not
    // checked. It captures s by reference and so reads the render made just above.
    auto level = [&s](int from, int count) {
        float sum = 0;
        for (int i = from; i < from + count; ++i) sum += std::fabs(s[static_cast<size_t>(i)]);
        return sum / static_cast<float>(count);
    };
    // The reference level is taken from 0.5 s to 0.6 s, well away from the seam; the first and
    // last 50 ms must come within a quarter of it.
    const float middle = level(24000, 4800);
    EXPECT_NEAR(level(0, 2400), middle, 0.25f * middle) << "head";
    EXPECT_NEAR(level(48000 - 2400, 2400), middle, 0.25f * middle) << "tail";
}

// Content is refused at load outside its ranges; a recipe built in code that is out of them still
// renders inside its clip (these wrote before the start of the clip, or past the end of an index).
TEST(SynthTest, RecipesOutOfRangeStayInsideTheClip) {
    struct Case {
        const char* what;
        // A start of -1 s is sample -48000, and a billion seconds are 4.8e13 samples, far beyond a
        // 32-bit index or a buffer that could be allocated.
        float seconds, delay, repeatGap;
        int repeats;
        bool loopable;
    } cases[] = {
        {"looping layer before the start", 1, -1, 0.1f, 1, true},
        {"layer before the start", 1, -0.5f, 0.1f, 1, false},
        {"looping repeats a billion seconds apart", 1, 0, 1e9f, 3, true},
        {"a clip of a billion seconds", 1e9f, 0, 0.1f, 1, false},
    };
    for (const Case& c : cases) {
        SynthRecipe r;
        r.seconds = c.seconds;
        r.loopable = c.loopable;
        SynthLayer layer;
        layer.delay = c.delay;
        layer.repeatGap = c.repeatGap;
        layer.repeats = c.repeats;
        r.layers = {layer};
        const auto samples = RenderSynth(r, 48000);
        EXPECT_LE(samples.size(), static_cast<size_t>(kMaxSynthSeconds * 4 * 48000)) << c.what;
        // ASSERT ends the test at the first bad sample, where EXPECT could report each of a very
        // long clip.
        for (float v : samples) ASSERT_TRUE(std::isfinite(v)) << c.what;
    }
}

}  // namespace

namespace {

// The checked-in sample files beside this test, found from the source tree's assets folder.
std::string DataDir() {
    // An engine is built just to ask for its assets root and is gone on return; the path is handed
    // back as a string of its own.
    engine::Engine engine;
    return (std::filesystem::path(engine.Assets().Root()) / ".." / "tests" / "engine" / "audio" /
            "data")
        .string();
}

TEST(AudioClipFileTest, LoadsOggAndWavFilesAndNamesBadOnes) {
    engine::AudioClip ogg;
    ogg.file = "tone.ogg";
    // Loaded returns the error text, empty on success. It comes first because the rate, length and
    // samples checked below are those of the loaded file.
    ASSERT_EQ(ogg.Loaded(DataDir()), "");
    EXPECT_EQ(ogg.SampleRate(), 22050);
    EXPECT_NEAR(ogg.length, 0.25f, 0.01f);
    float peak = 0;
    for (float s : ogg.Samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.08f) << "stereo mixed down to an audible mono (the file peaks at 1/8)";

    const auto wavPath = std::filesystem::temp_directory_path() /
                         ("clip_file_test-" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(engine::WriteWav(wavPath.string(), {std::vector<float>(4800, 0.5f), 48000}));
    engine::AudioClip wav;
    // The clip holds the bare file name; the folder is passed to Loaded separately. 4800 samples
    // at 48000 Hz give the length of 0.1 s.
    wav.file = wavPath.filename().string();
    EXPECT_EQ(wav.Loaded(wavPath.parent_path().string()), "");
    EXPECT_NEAR(wav.length, 0.1f, 1e-4f);
    std::filesystem::remove(wavPath);

    engine::AudioClip missing;
    missing.file = "nothing.ogg";
    EXPECT_NE(missing.Loaded(DataDir()).find("cannot be read"), std::string::npos);
}

}  // namespace
