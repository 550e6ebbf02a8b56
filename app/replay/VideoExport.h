#pragma once
// Writes frames read back from the window into an MP4 file with H.264 video (FFmpeg's
// libavcodec, libavformat and libswscale), scaled to the video's size on the way.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace desktop {

/// The video's size, rate and quality.
struct VideoSettings {
    int width = 270, height = 480;  // even numbers (H.264 in 4:2:0)
    int fps = 30;
    int bitrate = 250'000;  // bits per second
};

class VideoExport {
public:
    VideoExport();
    ~VideoExport();
    VideoExport(const VideoExport&) = delete;
    VideoExport& operator=(const VideoExport&) = delete;

    /// Creates `path` for frames of `sourceWidth` x `sourceHeight` RGBA pixels.
    engine::Result<void> Open(const std::filesystem::path& path, int sourceWidth, int sourceHeight,
                              VideoSettings settings = {});
    /// Adds one frame: RGBA rows bottom first (as glReadPixels gives them).
    engine::Result<void> Add(const unsigned char* rgba);
    /// Flushes the encoder and finishes the file.
    engine::Result<void> Close();
    /// Name of the H.264 encoder in use.
    const std::string& EncoderName() const { return encoder_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string encoder_;
};

/// Reads the window's `width` x `height` pixels (RGBA, bottom row first) into `out`.
void ReadWindowPixels(int width, int height, unsigned char* out);

}  // namespace desktop
