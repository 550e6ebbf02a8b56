#pragma once
// Saving replays from the window: "Save video" into the screenshots folder, and the
// --export-replay run (the replay of an autoplayed level as an MP4, optionally with a picture of
// replay mode seen from the free camera).
#include <filesystem>
#include <string>

#include "app/replay/ReplayPlayer.h"

namespace desktop {

class SceneRenderer;
class UiRenderer;
class Window;

/// Where "Save video" writes: replay-<date>-<time>.mp4 in the screenshots folder (made if
/// missing); empty with the reason in `error`.
std::filesystem::path NextReplayPath(std::string& error);

/// Exports `screen`'s replay into the screenshots folder, logging where it went or why it did
/// not (the player sees it on the replay's message line).
void SaveReplayVideo(ReplayScreen& screen, ReplayPlayer& player, Window& window,
                     SceneRenderer& renderer, UiRenderer& ui, VideoSettings settings);

/// Writes `recorder`'s replay at half speed to `video` (with its sound, at the settings' size),
/// then (when `shot` is given) a screenshot of replay mode halfway in, with the free camera turned
/// away from the level's. 0 when all was written, 1 otherwise (the reason printed).
int ExportReplayRun(const engine::ReplayRecorder& recorder, const std::filesystem::path& video,
                    const std::filesystem::path& shot, Window& window, SceneRenderer& renderer,
                    UiRenderer& ui, VideoSettings settings);

}  // namespace desktop
