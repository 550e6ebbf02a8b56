#pragma once
// The game without a window: the frame loop on a virtual clock at 60 frames a second, following
// the level cycle in log lines. Both apps run it (the desktop app with --headless).

struct AppOptions;

/// Runs the game scene for `options.seconds` of game time; returns the process exit code.
int RunHeadless(const AppOptions& options);
