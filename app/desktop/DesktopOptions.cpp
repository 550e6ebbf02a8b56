/*
 * Builds the table of command line flags that fill a DesktopOptions. Each entry carries a handler
 * that stores its value in the options and returns an empty string when it accepts the value, or
 * else the text saying what the flag takes. Some handlers store the value before checking it, so
 * the options are only meaningful when no handler has returned a message. Combinations of flags
 * are not checked here.
 */
#include "app/desktop/DesktopOptions.h"

#include <cmath>

#include "app/common/bot/ScreenTour.h"

// The handlers keep references into d, not copies, and so write to it whenever they are run.
std::vector<AppFlag> DesktopFlags(DesktopOptions& d) {
    // Makes the handler shared by --width and --height. Capturing out by reference refers to the
    // option itself, not to this lambda's parameter, so it outlives the call. Both limits are
    // accepted: 64 passes and 63 does not.
    auto size = [](int& out) {
        return [&out](std::string_view v) -> std::string {
            return ParseNumber(v, out) && out >= 64 && out <= 16384
                       ? ""
                       : "takes a size in pixels from 64 to 16384";
        };
    };
    return {
        {"--width", "W", "window width in pixels (default 540)", size(d.window.width)},
        {"--height", "H", "window height in pixels (default 960)", size(d.window.height)},
        {"--fullscreen", "", "fill the screen",
         [&d](std::string_view) {
             d.window.fullscreen = true;
             return std::string();
         }},
        {"--screenshot", "FILE", "save a PNG of the window to FILE at --at seconds, then exit 0",
         [&d](std::string_view v) {
             d.screenshot = v;
             return OutputFileProblem(v);
         }},
        {"--screen", "NAME",
         "go straight to one screen (development): hud, settings, complete, boss, tutorial, rate, "
         "shop, skins",
         [&d](std::string_view v) {
             // Stored even when the name is unknown; the returned message is what rejects it.
             d.screen = v;
             return ScreenTour::Known(v) ? std::string()
                                         : std::string("takes a screen name (see --help)");
         }},
        {"--at", "S", "when --screenshot is taken, in seconds of play (default 0)",
         [&d](std::string_view v) {
             // Tells an explicit --at 0 from the default, which is 0 as well.
             d.atGiven = true;
             // The finite test turns away infinity and NaN before the range is judged.
             return ParseNumber(v, d.at) && std::isfinite(d.at) && d.at >= 0 &&
                            d.at <= kMaxRunSeconds
                        ? ""
                        : "takes a number of seconds from 0 to " +
                              std::to_string(static_cast<long>(kMaxRunSeconds));
         }},
        {"--drop-demo", "", "drop a ragdoll onto each level's spiked hit object a second in",
         [&d](std::string_view) {
             d.dropDemo = true;
             return std::string();
         }},
        {"--throw-demo", "",
         "a second into each level, fling its first ragdoll sideways at full strength",
         [&d](std::string_view) {
             d.throwDemo = true;
             return std::string();
         }},
        {"--export-replay", "FILE",
         "after --autoplay's levels, save the replay of the last seconds as an MP4 video",
         [&d](std::string_view v) {
             d.exportReplay = v;
             return OutputFileProblem(v);
         }},
        {"--export-replay-size", "WxH",
         "size of saved replay videos, --export-replay's and \"Save video\" (default 720x1280)",
         [&d](std::string_view v) {
             // Splits at the first x: 720x1280 gives w = 720 from the text before it and h = 1280
             // from the text after it.
             const size_t x = v.find('x');
             int w = 0, h = 0;
             // Without an x the later tests are skipped, so x + 1 is not used on npos. An odd side
             // such as 721x1280 is refused.
             const bool ok = x != std::string_view::npos && ParseNumber(v.substr(0, x), w) &&
                             ParseNumber(v.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 4096 &&
                             h <= 4096 && w % 2 == 0 && h % 2 == 0;
             d.video.width = w;
             d.video.height = h;
             return ok ? std::string()
                       : std::string("takes an even width and height from 16 to 4096, as 720x1280");
         }},
        {"--replay-screenshot", "FILE",
         "with --export-replay, also a PNG of replay mode from the free camera",
         [&d](std::string_view v) {
             d.replayShot = v;
             return OutputFileProblem(v);
         }},
        {"--look", "NAME",
         "how the 3D scene is drawn: themed (default: each level's sky, light and ground) or basic",
         [&d](std::string_view v) {
             // The look changes only for a known name; any other leaves the earlier choice in
             // place.
             if (v == "themed")
                 d.look = desktop::Look::Themed;
             else if (v == "basic")
                 d.look = desktop::Look::Basic;
             else
                 return std::string("takes themed or basic");
             return std::string();
         }},
        {"--render-scale", "S",
         "draw the 3D scene at S (0.25 to 1) of the window's resolution, the interface at full",
         [&d](std::string_view v) {
             float s = 0;
             // Written as a negated range so that NaN, for which both comparisons are false, is
             // refused as well.
             if (!ParseNumber(v, s) || !(s >= 0.25f && s <= 1.f))
                 return std::string("takes a scale from 0.25 to 1");
             // Reached only by a valid scale, so a refused one leaves renderScale as it was.
             d.renderScale = s;
             return std::string();
         }},
        {"--quality", "NAME", "shadow quality: high (default: a 1024 map, soft edges) or low",
         [&d](std::string_view v) {
             if (v == "high")
                 d.quality = desktop::Quality::High;
             else if (v == "low")
                 d.quality = desktop::Quality::Low;
             else
                 return std::string("takes high or low");
             return std::string();
         }},
        {"--level-file", "NAME", "play only the level prefab NAME (e.g. Bench20, Bench50)",
         [&d](std::string_view v) {
             d.levelFile = v;
             return v.empty() ? std::string("takes a level prefab name") : std::string();
         }},
    };
}
