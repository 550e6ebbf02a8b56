// A replay written as a video: H.264 pictures at the asked size and an AAC sound track of the
// replay's recorded sounds, mixed offline, read back through libavformat; and what the writer
// says when it cannot write.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/replay/VideoExport.h"
#include "app/session/ReplayScreen.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Probe {
    bool h264 = false, aac = false;
    int width = 0, height = 0, sampleRate = 0, channels = 0;
    double seconds = 0;
    int64_t videoPackets = 0, audioPackets = 0;
    // Largest decoded sample in each quarter second of the sound track.
    std::vector<float> loudness;
};

// Opens `path` and reads every packet; the AAC track is decoded to find where it is loud.
Probe Read(const std::filesystem::path& path) {
    Probe p;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.string().c_str(), nullptr, nullptr) < 0) return p;
    avformat_find_stream_info(format, nullptr);
    p.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    int audioIndex = -1;
    AVCodecContext* decoder = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* c = format->streams[i]->codecpar;
        if (c->codec_type == AVMEDIA_TYPE_VIDEO && c->codec_id == AV_CODEC_ID_H264) {
            p.h264 = true;
            p.width = c->width;
            p.height = c->height;
        }
        if (c->codec_type == AVMEDIA_TYPE_AUDIO && c->codec_id == AV_CODEC_ID_AAC) {
            p.aac = true;
            p.sampleRate = c->sample_rate;
            p.channels = c->ch_layout.nb_channels;
            audioIndex = static_cast<int>(i);
            const AVCodec* codec = avcodec_find_decoder(c->codec_id);
            decoder = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoder, c);
            avcodec_open2(decoder, codec, nullptr);
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t sample = 0;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == audioIndex) {
            ++p.audioPackets;
            if (avcodec_send_packet(decoder, packet) >= 0)
                while (avcodec_receive_frame(decoder, frame) >= 0) {
                    const auto* left = reinterpret_cast<const float*>(frame->data[0]);
                    for (int i = 0; i < frame->nb_samples; ++i, ++sample) {
                        const auto slot = static_cast<size_t>(sample / (p.sampleRate / 4));
                        if (p.loudness.size() <= slot) p.loudness.resize(slot + 1, 0.f);
                        p.loudness[slot] = std::max(p.loudness[slot], std::fabs(left[i]));
                    }
                }
        } else {
            ++p.videoPackets;
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return p;
}

class VideoExportTest : public testing_support::EngineFixture {
protected:
    // A folder per process: the shuffled whole-suite run may run beside this test's own process.
    VideoExportTest()
        : dir_(std::filesystem::temp_directory_path() /
               ("ragdoll-video-test-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~VideoExportTest() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// Two seconds of a box moving, with a loud sound started 1.5 s in: played back at half speed
// the video lasts four seconds and the sound comes three seconds in.
TEST_F(VideoExportTest, AShortReplayReadsBackAsH264WithItsSoundInAac) {
    engine::SceneObject* box = Create("Box");
    box->AddComponent<engine::MeshRenderer>();
    auto clip = std::make_unique<engine::AudioClip>();
    clip->SetSamples(std::vector<float>(48000 / 5, 0.8f), 48000);  // 0.2 s of a loud tone
    engine::SceneObject* speaker = Create("Speaker");
    auto* source = speaker->AddComponent<engine::AudioSource>();
    source->clip = clip.get();
    engine::ReplayRecorder& rec = GetEngine().Replay();
    rec.Clear();
    for (int f = 0; f < 120; ++f) {
        box->GetTransform().SetPosition({0, static_cast<float>(f) * 0.01f, 0});
        if (f == 90) source->Play();
        Frames(1);
    }
    ASSERT_GT(rec.FrameCount(), 100);

    ReplayScreen screen(rec, nullptr, 1);
    screen.Playback().SetSpeed(0.5f);
    desktop::VideoSettings settings;
    settings.width = 64;
    settings.height = 96;
    const std::filesystem::path path = dir_ / "replay.mp4";
    desktop::VideoExport video;
    ASSERT_TRUE(video.Open(path, 32, 48, settings)) << "frames are scaled to the video's size";
    std::vector<unsigned char> rgba(32 * 48 * 4, 0);
    std::vector<float> sound;
    int frames = 0;
    {
        ReplayExportClock clock(screen.Playback(), settings.fps);
        while (clock.Next(sound)) {
            ASSERT_EQ(sound.size(), 2u * 1600u) << "a 30th of a second of 48 kHz stereo";
            for (size_t i = 0; i < rgba.size(); ++i)
                rgba[i] = static_cast<unsigned char>(i * 7 + static_cast<size_t>(frames) * 3);
            ASSERT_TRUE(video.Add(rgba.data()));
            ASSERT_TRUE(video.AddAudio(sound.data(), static_cast<int>(sound.size() / 2)));
            ++frames;
        }
    }
    ASSERT_TRUE(video.Close());
    EXPECT_EQ(screen.Playback().Time(), 0.f) << "the replay stands where it was";

    const Probe p = Read(path);
    ASSERT_TRUE(p.h264);
    ASSERT_TRUE(p.aac);
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 96);
    EXPECT_EQ(p.sampleRate, 48000);
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.videoPackets, frames);
    const double expected = rec.Duration() / 0.5;
    EXPECT_NEAR(p.seconds, expected, 0.15);
    // Where the sound is: silent before 3 s (1.5 s at half speed), loud from then on for 0.4 s
    // (its 0.2 s at half pitch).
    ASSERT_GE(p.loudness.size(), 15u);
    int loudSlots = 0;
    for (size_t i = 0; i < p.loudness.size(); ++i) {
        const double at = (static_cast<double>(i) + 0.5) * 0.25;
        if (p.loudness[i] > 0.3f) {
            ++loudSlots;
            EXPECT_GT(at, 2.5) << "sound before its time";
        }
        if (at < 2.5) {
            EXPECT_LT(p.loudness[i], 0.05f) << "quarter " << i;
        }
    }
    EXPECT_GE(loudSlots, 1) << "the recorded sound is in the track";
    EXPECT_LE(loudSlots, 3);
    ShutDown();  // before the clip goes
}

TEST_F(VideoExportTest, AFolderThatCannotBeWrittenIsSaidAndNothingIsLeftOpen) {
    desktop::VideoExport video;
    const engine::Result<void> r = video.Open(dir_ / "missing" / "replay.mp4", 32, 32);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("cannot write"), std::string::npos) << r.error();
    EXPECT_FALSE(video.Add(nullptr)) << "a video that did not open takes no frames";
    EXPECT_FALSE(video.Close());
    desktop::VideoSettings tiny;
    tiny.width = 8;
    EXPECT_FALSE(video.Open(dir_ / "tiny.mp4", 32, 32, tiny));
}

}  // namespace
