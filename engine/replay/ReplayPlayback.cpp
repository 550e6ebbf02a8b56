#include "replay/ReplayPlayback.h"

#include <algorithm>
#include <cmath>

namespace engine {

ReplayPlayback::ReplayPlayback(const ReplayRecorder& recorder) : recorder_(recorder), reader_(recorder) {
    due_.reserve(static_cast<size_t>(recorder.Config().maxSounds) * 8);
    frameSounds_.reserve(static_cast<size_t>(recorder.Config().maxSounds));
    ReadAtClock();
}

void ReplayPlayback::ReadAtClock() {
    const int frame = recorder_.FrameAt(time_);
    if (frame >= 0 && frame != reader_.Current()) reader_.Read(frame);
}

void ReplayPlayback::Advance(double realSeconds) {
    due_.clear();
    if (paused_ || recorder_.FrameCount() == 0) return;
    const int before = reader_.Current();
    time_ = std::min(time_ + static_cast<float>(realSeconds) * speed_, Duration());
    ReadAtClock();
    for (int i = before + 1; i <= reader_.Current(); ++i) {
        reader_.Sounds(i, frameSounds_);
        for (const ReplaySound& s : frameSounds_)
            if (due_.size() < due_.capacity()) due_.push_back(s);
    }
    if (AtEnd()) paused_ = true;
}

void ReplayPlayback::SetSpeed(float speed) { speed_ = std::clamp(speed, 0.25f, 1.f); }

void ReplayPlayback::Seek(float fraction) {
    time_ = std::clamp(fraction, 0.f, 1.f) * Duration();
    due_.clear();
    ReadAtClock();
}

void ReplayPlayback::StartFree() {
    if (free_) return;
    // Orbit around what is drawn near the middle of the level's view, from where that camera is.
    const ReplayCamera cam = reader_.Camera();
    const Vec3 forward = cam.rotation * Vec3::Forward();
    distance_ = 8;
    target_ = cam.position + forward * distance_;
    yaw_ = std::atan2(forward.x, forward.z) * 57.29578f;
    pitch_ = -std::asin(std::clamp(forward.y, -1.f, 1.f)) * 57.29578f;
    free_ = true;
}

void ReplayPlayback::Orbit(float yawDegrees, float pitchDegrees) {
    StartFree();
    yaw_ = std::fmod(yaw_ + yawDegrees, 360.f);
    pitch_ = std::clamp(pitch_ + pitchDegrees, -10.f, 85.f);
}

void ReplayPlayback::Zoom(float factor) {
    StartFree();
    distance_ = std::clamp(distance_ * factor, 1.5f, 40.f);
}

ReplayCamera ReplayPlayback::View() const {
    ReplayCamera cam = reader_.Camera();
    if (!free_) return cam;
    cam.rotation = Quat::Euler(pitch_, yaw_, 0);
    cam.position = target_ - (cam.rotation * Vec3::Forward()) * distance_;
    cam.orthographic = false;
    return cam;
}

}  // namespace engine
