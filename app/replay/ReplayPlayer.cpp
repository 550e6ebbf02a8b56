/*
 * Runs replay mode: turns SDL input into pointer and zoom calls on the ReplayScreen, draws the
 * replay with its controls, and exports it as a video. The window and the export share DrawScene,
 * so both show the same 3D picture, while the controls are drawn only by Draw and stay out of the
 * video. Input and drawing both lay the screen out for the current size first, so that hits and
 * pictures agree. The finger list lives across events, because a pinch is measured from the
 * positions last stored.
 */
#include "app/replay/ReplayPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/gl/SceneRenderer.h"
#include "app/gl/UiRenderer.h"
#include "app/replay/ReplayDraws.h"
#include "app/replay/VideoFrameTarget.h"
#include "app/sdl/Window.h"

namespace desktop {
namespace {

ViewSetup ToView(const engine::ReplayCamera& c) {
    ViewSetup v;
    v.position = c.position;
    v.rotation = c.rotation;
    v.fieldOfView = c.fieldOfView;
    v.nearPlane = c.nearPlane;
    v.farPlane = c.farPlane;
    v.orthographic = c.orthographic;
    v.orthographicSize = c.orthographicSize;
    // A frame recorded without a camera still gets a usable view, pitched by 10 degrees.
    if (!c.present) v.rotation = engine::Quat::Euler(10, 0, 0);
    return v;
}

}  // namespace

// Returns true for every mouse and finger event handled here, even one that changes nothing, such
// as a right click; false leaves the event to the caller.
bool ReplayPlayer::Feed(ReplayScreen& screen, const SDL_Event& e, int width, int height) {
    screen.Layout(width, height);
    // SDL gives window points from the top-left; the controls are laid out from the bottom-left.
    auto point = [&](Uint32 windowId, int x, int y, float& px, float& py) {
        int ww = 0, wh = 0;
        if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &ww, &wh);
        // Window points and framebuffer pixels differ on high-density displays. With an 800x600
        // window and a 1600x1200 framebuffer both scales are 2, and the point (100, 100) becomes
        // (200, 1000). A window that is not found keeps the scale at 1.
        const float sx = ww > 0 ? static_cast<float>(width) / static_cast<float>(ww) : 1.f;
        const float sy = wh > 0 ? static_cast<float>(height) / static_cast<float>(wh) : 1.f;
        px = static_cast<float>(x) * sx;
        py = static_cast<float>(height) - static_cast<float>(y) * sy;
    };
    // Fingers come in 0..1 of the window.
    auto fingerPoint = [&](const SDL_TouchFingerEvent& f, float& px, float& py) {
        px = f.x * static_cast<float>(width);
        py = (1.f - f.y) * static_cast<float>(height);
    };
    float x = 0, y = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A finger's mouse twin is left to the finger events.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            point(e.button.windowID, e.button.x, e.button.y, x, y);
            screen.PointerDown(x, y);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            point(e.motion.windowID, e.motion.x, e.motion.y, x, y);
            screen.PointerMove(x, y);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) screen.PointerUp();
            return true;
        case SDL_MOUSEWHEEL:
            // Each notch multiplies by 0.9 or divides by it: two notches up give 0.81, one down
            // about 1.11, so equal turns back and forth cancel out.
            if (e.wheel.y != 0) screen.Zoom(std::pow(0.9f, static_cast<float>(e.wheel.y)));
            return true;
        case SDL_FINGERDOWN:
            fingerPoint(e.tfinger, x, y);
            // A finger whose lift was never seen (the window lost it) is not held down still.
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
            fingers_.push_back({e.tfinger.fingerId, x, y});
            if (fingers_.size() == 1)
                screen.PointerDown(x, y);
            else
                screen.PointerUp();  // a second finger: a pinch, not a drag
            return true;
        case SDL_FINGERMOTION: {
            fingerPoint(e.tfinger, x, y);
            auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                   [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
            // Motion of a finger whose press was not recorded is ignored.
            if (it == fingers_.end()) return true;
            if (fingers_.size() >= 2) {
                // The distance is taken to one other finger: the first in the list, or the second
                // when the first is the one moving.
                const Finger& other = it == fingers_.begin() ? fingers_[1] : fingers_[0];
                // The stored position is still the old one here. Fingers going from 100 to 125
                // pixels apart give a zoom of 0.8, the same direction as a wheel turned up.
                const float before = std::hypot(it->x - other.x, it->y - other.y);
                const float after = std::hypot(x - other.x, y - other.y);
                // Fingers apart zoom in.
                if (before > 1 && after > 1) screen.Zoom(before / after);
            } else {
                screen.PointerMove(x, y);
            }
            // Stored only after the zoom is worked out; earlier, before and after would be equal
            // and a pinch would do nothing.
            it->x = x;
            it->y = y;
            return true;
        }
        case SDL_FINGERUP:
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
            // The pointer is released with the last finger; a pinch already released it when its
            // second finger came down.
            if (fingers_.empty()) screen.PointerUp();
            return true;
        case SDL_MULTIGESTURE:
            return true;  // pinches are read from the fingers themselves
        default:
            return false;
    }
}

void ReplayPlayer::DrawScene(const engine::ReplayPlayback& playback, int width, int height,
                             SceneRenderer& renderer) {
    // One view serves both the renderer and the particle quads, so the quads face the camera that
    // draws them.
    const ViewSetup view = ToView(playback.View());
    renderer.Render(
        width, height, view, MainLight(),
        ReplayFrameDraws(playback.Frame(), view.position, view.rotation, particles_, draws_));
}

void ReplayPlayer::Draw(ReplayScreen& screen, int width, int height, SceneRenderer& renderer,
                        UiRenderer& ui) {
    DrawScene(screen.Playback(), width, height, renderer);
    // Must come before the bar, marks and buttons are read below, as their places depend on the
    // size. The overlay is drawn after the scene, so it lies on top.
    screen.Layout(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = screen.Unit();
    // Text scales with the layout unit but stays at least 10 pixels tall in small windows.
    const int text = std::max(10, static_cast<int>(22 * unit));
    const ReplayScreen::Rect bar = screen.Scrub();
    ui.BeginOverlay(width, height);
    const engine::Color panel{0.08f, 0.09f, 0.12f, 0.55f};
    ui.OverlayBox(0, 0, w, bar.y + bar.h * 2.4f, panel);
    // Title and clock at the top.
    ui.OverlayBox(0, h - 60 * unit, w, 60 * unit, panel);
    ui.OverlayLabel(screen.Title(), w * 0.5f, h - 30 * unit, text, {1, 1, 1, 1});
    // The scrub bar: the track, what has played, the death marks, the handle.
    const float fraction = screen.Fraction();
    // The track takes the middle 30% of the bar's height, with 35% free above and below; the
    // played part repeats its place and height and differs only in width.
    ui.OverlayBox(bar.x, bar.y + bar.h * 0.35f, bar.w, bar.h * 0.3f, {1, 1, 1, 0.35f},
                  bar.h * 0.15f);
    ui.OverlayBox(bar.x, bar.y + bar.h * 0.35f, bar.w * fraction, bar.h * 0.3f, {1, 0.78f, 0.2f, 1},
                  bar.h * 0.15f);
    const float mw = screen.MarkWidth();
    for (float mx : screen.MarkX()) {
        ui.OverlayBox(mx - mw * 0.5f, bar.y + bar.h * 0.2f, mw, bar.h * 1.5f,
                      {0.92f, 0.16f, 0.16f, 1}, mw * 0.5f);
        // A round head on the mark's stem: the radius is half the box's side. With a bar 20 pixels
        // high the stem runs from 4 to 34 and the head starts at 29, so the two overlap without a
        // gap.
        ui.OverlayBox(mx - mw, bar.y + bar.h * 1.45f, mw * 2, mw * 2, {0.92f, 0.16f, 0.16f, 1}, mw);
    }
    // Centred on the end of the played part, so at either end of the replay the handle stands out
    // half its width beyond the track.
    ui.OverlayBox(bar.x + bar.w * fraction - bar.h * 0.5f, bar.y, bar.h, bar.h, {1, 1, 1, 1},
                  bar.h * 0.5f);
    for (const ReplayScreen::Button& b : screen.Buttons()) {
        const engine::Color fill =
            b.on ? engine::Color{1, 0.78f, 0.2f, 0.95f} : engine::Color{0.2f, 0.5f, 0.95f, 0.95f};
        ui.OverlayBox(b.x, b.y, b.w, b.h, fill, b.h * 0.3f);
        ui.OverlayLabel(b.label, b.x + b.w * 0.5f, b.y + b.h * 0.5f, text,
                        b.on ? engine::Color{0.1f, 0.1f, 0.1f, 1} : engine::Color{1, 1, 1, 1});
    }
    if (!screen.Message().empty()) {
        // The strip runs from 110 to 66 units below the top edge, just clear of the 60-unit title
        // bar, and 88 is its middle.
        ui.OverlayBox(0, h - 110 * unit, w, 44 * unit, {0.1f, 0.35f, 0.15f, 0.85f});
        ui.OverlayLabel(screen.Message(), w * 0.5f, h - 88 * unit, std::max(9, text * 3 / 4),
                        {1, 1, 1, 1});
    }
    ui.EndOverlay();
}

void ReplayPlayer::DrawProgress(float fraction, int width, int height, UiRenderer& ui) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    ui.BeginOverlay(width, height);
    ui.OverlayBox(w * 0.1f, h * 0.47f, w * 0.8f, h * 0.06f, {0.08f, 0.09f, 0.12f, 0.85f},
                  h * 0.012f);
    // The fill lies inside the box by 2% of the width on each side. In a 1000-pixel window it
    // starts at 120 and at half progress is 380 wide; the clamp keeps it inside the box.
    ui.OverlayBox(w * 0.12f, h * 0.485f, w * 0.76f * std::clamp(fraction, 0.f, 1.f), h * 0.03f,
                  {1, 0.78f, 0.2f, 1}, h * 0.008f);
    ui.OverlayLabel("Saving video...", w * 0.5f, h * 0.56f, std::max(10, height / 40),
                    {1, 1, 1, 1});
    ui.EndOverlay();
}

engine::Result<void> ReplayPlayer::Export(ReplayScreen& screen, const std::filesystem::path& path,
                                          Window& window, SceneRenderer& renderer, UiRenderer& ui,
                                          VideoSettings settings, double* seconds) {
    const auto start = std::chrono::steady_clock::now();
    // Clearing the lowest bit makes both sides even, 1081 becoming 1080. It is done first because
    // the target, the encoder and the pixel buffer must agree on one size.
    settings.width &= ~1;
    settings.height &= ~1;
    VideoFrameTarget target;
    std::string error;
    if (!target.Open(settings.width, settings.height, error))
        return engine::Result<void>::Fail(error);
    VideoExport video;
    if (engine::Result<void> r = video.Open(path, settings.width, settings.height, settings); !r)
        return r;
    // Four bytes per pixel, reused for every frame. The sizes are widened before multiplying so
    // that the product cannot overflow an int.
    std::vector<unsigned char> pixels(static_cast<size_t>(settings.width) *
                                      static_cast<size_t>(settings.height) * 4);
    std::vector<float> sound;
    auto result = engine::Result<void>::Ok();
    {
        ReplayExportClock clock(screen.Playback(), settings.fps);
        // Next moves the playback on and fills `sound` for that step, so the scene is drawn after
        // it. A failed write ends the loop through `result`.
        while (result && clock.Next(sound)) {
            // Bound again for each frame, since the progress display below draws to the window
            // instead.
            target.Bind();
            DrawScene(screen.Playback(), settings.width, settings.height, renderer);
            target.Read(pixels.data());
            if (!(result = video.Add(pixels.data()))) break;
            // The buffer holds two floats per sample frame, so the count passed is half its size:
            // 2940 floats are 1470 sample frames.
            result = video.AddAudio(sound.data(), static_cast<int>(sound.size() / 2));
            // The window shows the frame just taken under the progress bar, now and then: the
            // copy costs as much as a frame.
            if (clock.Frames() % 10 == 1) {
                // Reached when the frame count is 1, 11, 21 and so on, so the bar appears at the
                // very start of a long export.
                int ww = 0, wh = 0;
                window.DrawableSize(ww, wh);
                target.ShowOnWindow(ww, wh);
                DrawProgress(clock.Progress(), ww, wh, ui);
                window.Swap();
                // Keeps the system from taking the window for hung during the loop. Events are
                // only gathered into SDL's queue here, not handled.
                SDL_PumpEvents();
            }
        }
        VideoFrameTarget::Unbind();
    }
    // The file is closed after a failed frame too. An error from closing counts only when nothing
    // failed earlier, so the first cause is the one reported.
    engine::Result<void> closed = video.Close();
    if (result && !closed) result = closed;
    if (seconds)
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    screen.SetMessage(result ? "Video saved: " + path.filename().string()
                             : "Video not saved: " + result.error());
    return result;
}

}  // namespace desktop
