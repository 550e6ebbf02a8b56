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
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / (std::string("replay-") + stamp + ".mp4");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (std::string("replay-") + stamp + "-" + std::to_string(n) + ".mp4");
    return path;
}

void SaveReplayVideo(ReplayPlayer& player, Window& window, SceneRenderer& renderer,
                     UiRenderer& ui) {
    std::string error;
    const std::filesystem::path path = NextReplayPath(error);
    if (path.empty()) {
        player.SetMessage("Video not saved: " + error);
        engine::Log::Error("replay video not saved: " + error);
        return;
    }
    if (engine::Result<void> r = player.Export(path, window, renderer, ui); r)
        engine::Log::Info("replay video saved to " + path.string());
    else
        engine::Log::Error("replay video not saved: " + r.error());
}

int ExportReplayRun(const engine::ReplayRecorder& recorder, const std::filesystem::path& video,
                    const std::filesystem::path& shot, Window& window, SceneRenderer& renderer,
                    UiRenderer& ui) {
    ReplayPlayer player(recorder, nullptr);
    // Half speed: a level's crash lasts a few seconds, and slowed down it reads.
    player.Playback().SetSpeed(0.5f);
    std::printf("desktop: exporting the replay (%d frames, %.1f s) to %s\n", recorder.FrameCount(),
                recorder.Duration(), video.string().c_str());
    engine::Result<void> r = player.Export(video, window, renderer, ui);
    if (!r) {
        std::fprintf(stderr, "ragdoll_desktop: replay not exported: %s\n", r.error().c_str());
        return 1;
    }
    std::printf("desktop: replay saved to %s (at half speed)\n", video.string().c_str());
    if (shot.empty()) return 0;
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    engine::ReplayPlayback& p = player.Playback();
    p.Seek(0.5f);
    p.SetSpeed(0.5f);
    p.Orbit(110, 15);
    p.Zoom(1.3f);
    p.SetPaused(true);
    player.SetMessage({});
    player.Frame(0, w, h, renderer, ui);
    engine::Result<void> written = SaveScreenshot(shot, w, h);
    if (!written) {
        std::fprintf(stderr, "ragdoll_desktop: %s\n", written.error().c_str());
        return 1;
    }
    std::printf("desktop: replay screenshot saved to %s\n", shot.string().c_str());
    return 0;
}

}  // namespace desktop
