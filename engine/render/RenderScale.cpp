/*
 * Chooses the scale the 3D scene is drawn at from measured frame times. Observe gathers a window
 * of frames and decides on its median, so a single hitch does not count. A slow window lowers the
 * scale at once and puts a ceiling just under the old one; a run of fast windows raises it again,
 * up to that ceiling.
 */
#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinScale = 0.25f;
// Scales land on twentieths so a wavering frame time does not resize the target every window.
float Snapped(float scale) {
    return std::round(scale * 20.f) / 20.f;
}
}  // namespace

float ClampRenderScale(float scale) {
    if (!std::isfinite(scale)) return 1;
    return std::clamp(scale, kMinScale, 1.f);
}

RenderScaleChooser::RenderScaleChooser(float devicePixelRatio, const Settings& settings)
    : s_(settings) {
    s_.min = ClampRenderScale(s_.min);
    s_.max = std::max(s_.min, ClampRenderScale(s_.max));
    const float dpr =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Three device pixels per CSS pixel give 1.5 / 3 = 0.5.
    scale_ = std::clamp(Snapped(s_.startPerCssPixel / dpr), s_.min, s_.max);
    ceiling_ = s_.max;
}

bool RenderScaleChooser::Observe(double frameMs) {
    if (!std::isfinite(frameMs) || frameMs < 0) return false;
    window_[static_cast<size_t>(filled_++)] = frameMs;
    if (filled_ < kWindow) return false;
    filled_ = 0;
    std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
    const double median = window_[kWindow / 2];
    const float before = scale_;
    if (median > s_.slowMs) {
        fastRun_ = 0;
        // Taken from the old scale, so it comes first: from 1 the ceiling becomes 0.95 and the
        // scale 0.85.
        ceiling_ = std::max(s_.min, Snapped(scale_ - 0.05f));
        scale_ = std::max(s_.min, Snapped(scale_ * s_.lowerFactor));
        // Snapping can round a small cut away, as with a factor of 0.99 at 0.5; a plain step still
        // lowers it.
        if (scale_ >= before) scale_ = std::max(s_.min, before - 0.05f);
    } else if (median < s_.fastMs) {
        if (++fastRun_ >= s_.fastWindows) {
            fastRun_ = 0;
            scale_ = std::min(ceiling_, Snapped(scale_ + s_.raiseStep));
            scale_ = std::max(scale_, before);
        }
    } else {
        fastRun_ = 0;
    }
    return scale_ != before;
}

}  // namespace engine
