#include "app/replay/ReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/gl/SceneRenderer.h"
#include "app/gl/UiRenderer.h"
#include "app/replay/ReplayDraws.h"
#include "app/sdl/Window.h"
#include "engine/audio/AudioMixer.h"

namespace desktop {
namespace {

enum Action { kBack, kQuarter, kHalf, kFull, kPause, kLevelCamera, kSaveVideo };

ViewSetup ToView(const engine::ReplayCamera& c) {
    ViewSetup v;
    v.position = c.position;
    v.rotation = c.rotation;
    v.fieldOfView = c.fieldOfView;
    v.nearPlane = c.nearPlane;
    v.farPlane = c.farPlane;
    v.orthographic = c.orthographic;
    v.orthographicSize = c.orthographicSize;
    if (!c.present) v.rotation = engine::Quat::Euler(10, 0, 0);
    return v;
}

}  // namespace

ReplayPlayer::ReplayPlayer(const engine::ReplayRecorder& recorder, engine::AudioDevice* audio)
    : playback_(recorder), audio_(audio) {
    voices_.reserve(64);
}

void ReplayPlayer::Layout(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = std::min(w / 540.f, h / 960.f);
    const float bh = 54 * unit, gap = 10 * unit, margin = 16 * unit;
    buttons_.clear();
    // Bottom row: leave, the level's camera, save; above it: the speeds and pause.
    const float bottom = margin, upper = margin + bh + gap;
    const float third = (w - 2 * margin - 2 * gap) / 3;
    buttons_.push_back({margin, bottom, third, bh, "Back", kBack});
    buttons_.push_back({margin + third + gap, bottom, third, bh, "Level camera", kLevelCamera});
    buttons_.push_back({margin + 2 * (third + gap), bottom, third, bh, "Save video", kSaveVideo});
    const float quarter = (w - 2 * margin - 3 * gap) / 4;
    buttons_.push_back({margin, upper, quarter, bh, "0.25x", kQuarter});
    buttons_.push_back({margin + (quarter + gap), upper, quarter, bh, "0.5x", kHalf});
    buttons_.push_back({margin + 2 * (quarter + gap), upper, quarter, bh, "1x", kFull});
    buttons_.push_back({margin + 3 * (quarter + gap), upper, quarter, bh,
                        playback_.Paused() ? "Play" : "Pause", kPause});
    scrubX_ = margin;
    scrubW_ = w - 2 * margin;
    scrubY_ = upper + bh + gap * 1.5f;
    scrubH_ = 28 * unit;
}

bool ReplayPlayer::InScrub(float x, float y) const {
    return x >= scrubX_ && x <= scrubX_ + scrubW_ && y >= scrubY_ - scrubH_ * 0.5f &&
           y <= scrubY_ + scrubH_ * 1.5f;
}

void ReplayPlayer::Press(int action) {
    switch (action) {
        case kBack:
            finished_ = true;
            break;
        case kQuarter:
            playback_.SetSpeed(0.25f);
            break;
        case kHalf:
            playback_.SetSpeed(0.5f);
            break;
        case kFull:
            playback_.SetSpeed(1);
            break;
        case kPause:
            if (playback_.Paused() && playback_.AtEnd()) playback_.Seek(0);
            playback_.SetPaused(!playback_.Paused());
            break;
        case kLevelCamera:
            playback_.UseLevelCamera();
            break;
        case kSaveVideo:
            exportRequested_ = true;
            break;
        default:
            break;
    }
}

bool ReplayPlayer::Feed(const SDL_Event& e, int width, int height) {
    Layout(width, height);
    // SDL gives window points from the top-left; the controls are laid out from the bottom-left.
    int ww = 0, wh = 0;
    SDL_Window* window =
        SDL_GetWindowFromID(e.type == SDL_MOUSEWHEEL ? e.wheel.windowID : e.button.windowID);
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(width) / static_cast<float>(ww) : 1.f;
    const float sy = wh > 0 ? static_cast<float>(height) / static_cast<float>(wh) : 1.f;
    auto point = [&](int x, int y, float& px, float& py) {
        px = static_cast<float>(x) * sx;
        py = static_cast<float>(height) - static_cast<float>(y) * sy;
    };
    float x = 0, y = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            point(e.button.x, e.button.y, x, y);
            for (const Button& b : buttons_)
                if (x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h) {
                    Press(b.action);
                    return true;
                }
            if (InScrub(x, y)) {
                scrubbing_ = true;
                playback_.Seek((x - scrubX_) / scrubW_);
                return true;
            }
            orbiting_ = true;
            lastX_ = x;
            lastY_ = y;
            return true;
        }
        case SDL_MOUSEMOTION:
            point(e.motion.x, e.motion.y, x, y);
            if (scrubbing_) playback_.Seek((x - scrubX_) / scrubW_);
            if (orbiting_) {
                playback_.Orbit((x - lastX_) * 0.4f, (y - lastY_) * 0.3f);
                lastX_ = x;
                lastY_ = y;
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            scrubbing_ = orbiting_ = false;
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.y != 0) playback_.Zoom(std::pow(0.9f, static_cast<float>(e.wheel.y)));
            return true;
        case SDL_MULTIGESTURE:
            // A pinch: fingers apart zoom in.
            if (std::fabs(e.mgesture.dDist) > 0.001f) playback_.Zoom(1.f - e.mgesture.dDist * 3.f);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

void ReplayPlayer::MixSounds(double realSeconds) {
    for (const engine::ReplaySound& s : playback_.DueSounds()) {
        engine::AudioClip* clip = s.Clip();
        if (!clip || clip->Samples().empty() || voices_.size() >= voices_.capacity()) continue;
        const float pan = std::clamp(s.pan, -1.f, 1.f);
        const double step = static_cast<double>(s.pitch) * playback_.Speed() * clip->SampleRate() /
                            engine::AudioMixer::kSampleRate;
        voices_.push_back({&clip->Samples(), 0.0, step, s.volume * std::min(1.f, 1 - pan),
                           s.volume * std::min(1.f, 1 + pan)});
    }
    if (!audio_) {
        voices_.clear();
        return;
    }
    const int frames =
        audio_->FramesWanted(static_cast<int>(realSeconds * engine::AudioMixer::kSampleRate));
    if (frames <= 0) return;
    mix_.assign(static_cast<size_t>(frames) * 2, 0.f);
    if (!playback_.Paused())
        for (Voice& v : voices_) {
            const auto& s = *v.samples;
            for (int f = 0; f < frames && v.position < static_cast<double>(s.size() - 1); ++f) {
                const auto i = static_cast<size_t>(v.position);
                const float t = static_cast<float>(v.position - static_cast<double>(i));
                const float sample = s[i] + (s[i + 1] - s[i]) * t;
                mix_[static_cast<size_t>(f) * 2] += sample * v.left;
                mix_[static_cast<size_t>(f) * 2 + 1] += sample * v.right;
                v.position += v.step;
            }
        }
    for (float& m : mix_)
        m = std::clamp(m, -engine::AudioMixer::kCeiling, engine::AudioMixer::kCeiling);
    std::erase_if(voices_, [](const Voice& v) {
        return v.position >= static_cast<double>(v.samples->size() - 1);
    });
    audio_->Write(mix_.data(), frames);
}

void ReplayPlayer::DrawScene(int width, int height, SceneRenderer& renderer) {
    const ViewSetup view = ToView(playback_.View());
    renderer.Render(
        width, height, view, MainLight(),
        ReplayFrameDraws(playback_.Frame(), view.position, view.rotation, particles_, draws_));
}

void ReplayPlayer::DrawControls(int width, int height, UiRenderer& ui) {
    Layout(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = std::min(w / 540.f, h / 960.f);
    const int text = std::max(10, static_cast<int>(22 * unit));
    ui.BeginOverlay(width, height);
    const engine::Color panel{0.08f, 0.09f, 0.12f, 0.55f};
    ui.OverlayBox(0, 0, w, scrubY_ + scrubH_ * 2.2f, panel);
    // Title and clock at the top.
    ui.OverlayBox(0, h - 60 * unit, w, 60 * unit, panel);
    char clock[64];
    std::snprintf(clock, sizeof clock, "REPLAY  %.1f / %.1f s  %s", playback_.Time(),
                  playback_.Duration(), playback_.FreeCamera() ? "free camera" : "");
    ui.OverlayLabel(clock, w * 0.5f, h - 30 * unit, text, {1, 1, 1, 1});
    // The scrub bar: the track, what has played, the handle.
    const float fraction = playback_.Duration() > 0 ? playback_.Time() / playback_.Duration() : 0;
    ui.OverlayBox(scrubX_, scrubY_ + scrubH_ * 0.35f, scrubW_, scrubH_ * 0.3f, {1, 1, 1, 0.35f},
                  scrubH_ * 0.15f);
    ui.OverlayBox(scrubX_, scrubY_ + scrubH_ * 0.35f, scrubW_ * fraction, scrubH_ * 0.3f,
                  {1, 0.78f, 0.2f, 1}, scrubH_ * 0.15f);
    ui.OverlayBox(scrubX_ + scrubW_ * fraction - scrubH_ * 0.5f, scrubY_, scrubH_, scrubH_,
                  {1, 1, 1, 1}, scrubH_ * 0.5f);
    for (const Button& b : buttons_) {
        const bool on = (b.action == kQuarter && playback_.Speed() == 0.25f) ||
                        (b.action == kHalf && playback_.Speed() == 0.5f) ||
                        (b.action == kFull && playback_.Speed() == 1.f) ||
                        (b.action == kLevelCamera && !playback_.FreeCamera());
        const engine::Color fill =
            on ? engine::Color{1, 0.78f, 0.2f, 0.95f} : engine::Color{0.2f, 0.5f, 0.95f, 0.95f};
        ui.OverlayBox(b.x, b.y, b.w, b.h, fill, b.h * 0.3f);
        ui.OverlayLabel(b.label, b.x + b.w * 0.5f, b.y + b.h * 0.5f, text,
                        on ? engine::Color{0.1f, 0.1f, 0.1f, 1} : engine::Color{1, 1, 1, 1});
    }
    if (!message_.empty()) {
        ui.OverlayBox(0, h - 110 * unit, w, 44 * unit, {0.1f, 0.35f, 0.15f, 0.85f});
        ui.OverlayLabel(message_, w * 0.5f, h - 88 * unit, std::max(9, text * 3 / 4), {1, 1, 1, 1});
    }
    ui.EndOverlay();
}

void ReplayPlayer::Frame(double realSeconds, int width, int height, SceneRenderer& renderer,
                         UiRenderer& ui) {
    playback_.Advance(realSeconds);
    MixSounds(realSeconds);
    DrawScene(width, height, renderer);
    DrawControls(width, height, ui);
}

engine::Result<void> ReplayPlayer::Export(const std::filesystem::path& path, Window& window,
                                          SceneRenderer& renderer, UiRenderer& ui,
                                          VideoSettings settings) {
    int width = 0, height = 0;
    window.DrawableSize(width, height);
    VideoExport video;
    if (engine::Result<void> r = video.Open(path, width, height, settings); !r) return r;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const float resume = playback_.Time();
    const bool wasPaused = playback_.Paused();
    playback_.Seek(0);
    playback_.SetPaused(false);
    const float total = playback_.Duration();
    engine::Result<void> result = engine::Result<void>::Ok();
    for (bool last = false; !last;) {
        last = playback_.AtEnd();
        DrawScene(width, height, renderer);
        ReadWindowPixels(width, height, pixels.data());
        if (!(result = video.Add(pixels.data()))) break;
        // The progress bar goes over the frame already taken.
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        ui.BeginOverlay(width, height);
        ui.OverlayBox(w * 0.1f, h * 0.47f, w * 0.8f, h * 0.06f, {0.08f, 0.09f, 0.12f, 0.85f},
                      h * 0.012f);
        ui.OverlayBox(w * 0.12f, h * 0.485f, w * 0.76f * (total > 0 ? playback_.Time() / total : 1),
                      h * 0.03f, {1, 0.78f, 0.2f, 1}, h * 0.008f);
        ui.OverlayLabel("Saving video...", w * 0.5f, h * 0.56f, std::max(10, height / 40),
                        {1, 1, 1, 1});
        ui.EndOverlay();
        window.Swap();
        SDL_PumpEvents();
        playback_.Advance(1.0 / settings.fps);
    }
    engine::Result<void> closed = video.Close();
    if (result && !closed) result = closed;
    playback_.Seek(total > 0 ? resume / total : 0);
    playback_.SetPaused(wasPaused);
    message_ =
        result ? "Video saved: " + path.filename().string() : "Video not saved: " + result.error();
    return result;
}

}  // namespace desktop
