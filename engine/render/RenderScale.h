#pragma once
// The scale the 3D scene is drawn at, below the screen's own resolution: the scene goes into a
// smaller target that is stretched over the screen, the interface stays sharp at full size.
// Phones have three device pixels to a CSS pixel and a fragment budget far below that: the
// chooser starts near one and a half drawn pixels per CSS pixel and then follows the measured
// frame time, lower when frames are slow, a step back up after a long run of fast ones, never
// back to a scale that was found too slow.
#include <array>

namespace engine {

/// A render scale a flag asked for: within the range the renderer takes.
float ClampRenderScale(float scale);

class RenderScaleChooser {
public:
    struct Settings {
        float min = 0.35f, max = 1.f;
        /// Drawn pixels per CSS pixel to start at.
        float startPerCssPixel = 1.5f;
        /// A window's median frame above this (milliseconds) lowers the scale...
        double slowMs = 30;
        /// ...below this for `fastWindows` windows in a row raises it.
        double fastMs = 20;
        int fastWindows = 4;
        float lowerFactor = 0.85f, raiseStep = 0.1f;
    };
    static constexpr int kWindow = 30;  // frames per decision

    explicit RenderScaleChooser(float devicePixelRatio)
        : RenderScaleChooser(devicePixelRatio, {}) {}
    RenderScaleChooser(float devicePixelRatio, const Settings& settings);

    /// Takes one frame's time (milliseconds, start to start); true when the scale changed.
    bool Observe(double frameMs);
    float Scale() const { return scale_; }

private:
    Settings s_;
    float scale_ = 1, ceiling_ = 1;
    std::array<double, kWindow> window_{};
    int filled_ = 0, fastRun_ = 0;
};

}  // namespace engine
