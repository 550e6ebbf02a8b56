#pragma once
// An offscreen picture of a video's size (colour and depth), so a replay is drawn for its video
// at the video's own size whatever the window's, and read back from there.
#include <string>

namespace desktop {

class VideoFrameTarget {
public:
    VideoFrameTarget() = default;
    ~VideoFrameTarget();
    VideoFrameTarget(const VideoFrameTarget&) = delete;
    VideoFrameTarget& operator=(const VideoFrameTarget&) = delete;

    /// Makes the target; false with `error` when the driver refuses it.
    bool Open(int width, int height, std::string& error);
    /// Drawing goes into the target from here (until Unbind).
    void Bind() const;
    /// Drawing goes back to the window.
    static void Unbind();
    /// Reads the target (RGBA, bottom row first) into `out` of width x height x 4 bytes.
    void Read(unsigned char* out) const;
    /// Copies the target, scaled to fit, onto the window of `windowWidth` x `windowHeight` (the
    /// preview under the progress bar); drawing goes to the window afterwards.
    void ShowOnWindow(int windowWidth, int windowHeight) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace desktop
