#pragma once
// Writes a replay into an MP4 file: H.264 video from RGBA frames (scaled to the video's size on
// the way) and AAC sound from 48 kHz stereo samples, through FFmpeg's libavcodec, libavformat and
// libswscale. Video and sound are interleaved by their times as they come.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace desktop {

/// The video's size, rate and quality.
struct VideoSettings {
    int width = 720, height = 1280;  // even numbers (H.264 in 4:2:0)
    int fps = 30;
    /// Bits per second of the picture; 0: about 3 bits a pixel a second (2.8 Mbit/s at 720x1280).
    int bitrate = 0;
    /// Sound: 48 kHz stereo AAC at this many bits per second; 0: no sound track.
    int audioBitrate = 128'000;
};

class VideoExport {
public:
    static constexpr int kSampleRate = 48000;

    VideoExport();
    ~VideoExport();
    VideoExport(const VideoExport&) = delete;
    VideoExport& operator=(const VideoExport&) = delete;

    /// Creates `path` for frames of `sourceWidth` x `sourceHeight` RGBA pixels.
    engine::Result<void> Open(const std::filesystem::path& path, int sourceWidth, int sourceHeight,
                              VideoSettings settings = {});
    /// Adds one frame: RGBA rows bottom first (as glReadPixels gives them).
    engine::Result<void> Add(const unsigned char* rgba);
    /// Adds `frames` stereo frames of sound (interleaved left, right; -1..1), the ones that play
    /// with the pictures added so far.
    engine::Result<void> AddAudio(const float* samples, int frames);
    /// Flushes the encoders and finishes the file.
    engine::Result<void> Close();
    /// Name of the H.264 encoder in use.
    const std::string& EncoderName() const { return encoder_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string encoder_;
};

}  // namespace desktop
