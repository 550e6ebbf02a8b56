/*
 * Saves a recorded replay as a video, either from the open replay screen or as a run of its own
 * with printed results. Both ways hand the work to ReplayPlayer::Export and differ in where the
 * path comes from and how the outcome is told. The run sets its playback speed before exporting,
 * and can afterwards reuse the same screen and player for a still picture.
 */
#include "app/replay/ReplayExportRun.h"

#include <cstdio>
#include <ctime>
#include <system_error>

#include "app/gl/Screenshot.h"
#include "app/sdl/Window.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"

namespace desktop {

std::filesystem::path NextReplayPath(std::string& error) {
    engine::Result<std::filesystem::path> dir = engine::DataDir::Ensure();
    if (!dir) {
        error = dir.error();
        return {};
    }
    const std::filesystem::path folder = dir.value() / "screenshots";
    std::error_code ec;
    // A folder that already exists is no error here. With `ec` passed in, a failure comes back as
    // a code instead of an exception, and so reaches the caller as text.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // Eight digits, a dash and six digits: 15 characters and the terminator, well within the
    // buffer.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / (std::string("replay-") + stamp + ".mp4");
    // Two saves within one second get the same stamp, so the second takes the ending -2, the next
    // -3, until a name is free.
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (std::string("replay-") + stamp + "-" + std::to_string(n) + ".mp4");
    return path;
}

void SaveReplayVideo(ReplayScreen& screen, ReplayPlayer& player, Window& window,
                     SceneRenderer& renderer, UiRenderer& ui, VideoSettings settings) {
    std::string error;
    const std::filesystem::path path = NextReplayPath(error);
    // An empty path is NextReplayPath's sign of failure. Export has not run yet, so the message is
    // set here.
    if (path.empty()) {
        screen.SetMessage("Video not saved: " + error);
        engine::Log::Error("replay video not saved: " + error);
        return;
    }
    double seconds = 0;
    if (engine::Result<void> r =
            player.Export(screen, path, window, renderer, ui, settings, &seconds);
        r)
        engine::Log::Info("replay video saved to " + path.string() + " in " +
                          std::to_string(seconds) + " s");
    else
        engine::Log::Error("replay video not saved: " + r.error());
}

int ExportReplayRun(const engine::ReplayRecorder& recorder, const std::filesystem::path& video,
                    const std::filesystem::path& shot, Window& window, SceneRenderer& renderer,
                    UiRenderer& ui, VideoSettings settings) {
    ReplayScreen screen(recorder, nullptr, 1);
    ReplayPlayer player;
    // Half speed: a level's crash lasts a few seconds, and slowed down it reads.
    screen.Playback().SetSpeed(0.5f);
    std::printf("desktop: exporting the replay (%d frames, %.1f s, %zu deaths) to %s\n",
                recorder.FrameCount(), recorder.Duration(), screen.Playback().Deaths().size(),
                video.string().c_str());
    double seconds = 0;
    engine::Result<void> r = player.Export(screen, video, window, renderer, ui, settings, &seconds);
    if (!r) {
        std::fprintf(stderr, "ragdoll_desktop: replay not exported: %s\n", r.error().c_str());
        return 1;
    }
    // The divisor must match the speed set above: 12 s of recording fill 24 s of video.
    const double length = recorder.Duration() / 0.5;
    std::printf(
        "desktop: replay saved to %s (%dx%d, at half speed: %.1f s of video in %.1f s, "
        "%.2fx real time)\n",
        video.string().c_str(), settings.width & ~1, settings.height & ~1, length, seconds,
        seconds > 0 ? length / seconds : 0.0);
    // The picture is optional; without a path for it the run has already succeeded.
    if (shot.empty()) return 0;
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    engine::ReplayPlayback& p = screen.Playback();
    // Export played this same playback, so place, speed and camera are set anew for the still.
    p.Seek(0.5f);
    p.SetSpeed(0.5f);
    p.Orbit(110, 15);
    p.Zoom(1.3f);
    p.SetPaused(true);
    // Clears the message Export left, which Draw would otherwise show across the picture.
    screen.SetMessage({});
    player.Draw(screen, w, h, renderer, ui);
    // Saved straight after drawing, with no Swap between: a back buffer's contents are undefined
    // after one.
    engine::Result<void> written = SaveScreenshot(shot, w, h);
    if (!written) {
        std::fprintf(stderr, "ragdoll_desktop: %s\n", written.error().c_str());
        return 1;
    }
    std::printf("desktop: replay screenshot saved to %s\n", shot.string().c_str());
    return 0;
}

}  // namespace desktop
