/*
 * Plays a recording back by moving a clock and having the reader decode the frame at that time.
 * Advance and Seek both set time_ and go through ReadAtClock, but only Advance gathers the sounds
 * of the frames it passed. Orbit and Zoom switch to a free camera through StartFree, and View
 * works out its pose from target, angles and distance.
 */
#include "engine/replay/ReplayPlayback.h"

#include <algorithm>
#include <cmath>

namespace engine {

ReplayPlayback::ReplayPlayback(const ReplayRecorder& recorder)
    : recorder_(recorder), reader_(recorder) {
    due_.reserve(static_cast<size_t>(recorder.Config().maxSounds) * 8);
    frameSounds_.reserve(static_cast<size_t>(recorder.Config().maxSounds));
    recorder.DeathTimes(deaths_);
    ReadAtClock();
}

void ReplayPlayback::ReadAtClock() {
    const int frame = recorder_.FrameAt(time_);
    // At slow speeds the clock stays on one frame for several calls, which then need no decoding.
    // FrameAt gives -1 for an empty recording.
    if (frame >= 0 && frame != reader_.Current()) reader_.Read(frame);
}

void ReplayPlayback::Advance(double realSeconds) {
    // Done before the pause check, or the last sounds would stay due for as long as the replay is
    // paused.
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

void ReplayPlayback::SetSpeed(float speed) {
    speed_ = std::clamp(speed, 0.25f, 1.f);
}

void ReplayPlayback::Seek(float fraction) {
    time_ = std::clamp(fraction, 0.f, 1.f) * Duration();
    due_.clear();
    ReadAtClock();
}

void ReplayPlayback::JumpToDeath(int i) {
    if (i < 0 || i >= static_cast<int>(deaths_.size())) return;
    const float d = Duration();
    // A death at 5 s in a 20 s replay seeks to 4 / 20 = 0.2.
    Seek(d > 0 ? std::max(deaths_[static_cast<size_t>(i)] - kBeforeDeath, 0.f) / d : 0.f);
}

void ReplayPlayback::StartFree() {
    if (free_) return;
    // Orbit around the middle of the smaller things drawn (bodies and props, not the ground and
    // walls), from as far as the level's camera is from it.
    const ReplayCamera cam = reader_.Camera();
    const Vec3 forward = cam.rotation * Vec3::Forward();
    Vec3 sum;
    int n = 0;
    for (const ReplayItem& it : reader_.Items()) {
        const Vec3 s = it.look.size;
        if (std::max({std::fabs(s.x * it.scale.x), std::fabs(s.y * it.scale.y),
                      std::fabs(s.z * it.scale.z)}) > 2.5f)
            continue;
        sum = sum + it.pose.position;
        ++n;
    }
    target_ = n ? sum * (1.f / static_cast<float>(n)) : cam.position + forward * 8.f;
    distance_ = std::clamp(Distance(cam.position, target_), 2.f, 30.f);
    const Vec3 look = (target_ - cam.position).Normalized();
    // Turns the line from camera to target into the angles View uses; a target below the camera
    // gives a positive pitch.
    yaw_ = std::atan2(look.x, look.z) * 57.29578f;
    pitch_ = -std::asin(std::clamp(look.y, -1.f, 1.f)) * 57.29578f;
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
    // Stepping back from the target along the view direction keeps it in the centre at each angle.
    cam.position = target_ - (cam.rotation * Vec3::Forward()) * distance_;
    cam.orthographic = false;
    return cam;
}

}  // namespace engine
