#pragma once
// The desktop app's own flags (beside the ones every app takes, app/common/AppOptions.h).
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/gl/SceneRenderer.h"
#include "app/replay/VideoExport.h"
#include "app/sdl/Window.h"

struct DesktopOptions {
    desktop::WindowSettings window;
    bool headless = false;
    std::string screenshot;
    double at = 0;
    bool atGiven = false;
    bool dropDemo = false;
    bool throwDemo = false;
    /// Nobody asked the run to end by itself: a person is at the window.
    bool interactive = false;
    std::string levelFile;
    std::string screen;
    std::string exportReplay, replayShot;
    /// Saved replay videos ("Save video" and --export-replay): size, rate, quality.
    desktop::VideoSettings video;
    desktop::Look look = desktop::Look::Themed;
    float renderScale = 1;
    desktop::Quality quality = desktop::Quality::High;
};

/// The flags that fill `d`; `d` must outlive the returned table.
std::vector<AppFlag> DesktopFlags(DesktopOptions& d);
