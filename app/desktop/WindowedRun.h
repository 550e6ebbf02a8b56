#pragma once
// The desktop game in its SDL window: the game session's frames on the display's clock, drawn
// with OpenGL, SDL events as the game's input, replay mode in the game's place while it is up.

struct AppOptions;
struct DesktopOptions;

/// Runs the game until the window is closed, --seconds run out, --screenshot is taken or the
/// bot is done; returns the process exit code. SDL's video is initialised by the caller.
int RunWindowed(const AppOptions& opt, DesktopOptions& d);
