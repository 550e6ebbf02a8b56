#pragma once
// Command-line flags shared by the apps (headless runner and desktop game), plus a table of each
// app's own flags so both print one usage text and reject unknown options the same way.
#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Result.h"
#include "services/ads/AdSimSettings.h"

/// Longest run --seconds and --at accept (about 11 days of game time).
inline constexpr double kMaxRunSeconds = 1e6;
/// Highest level --level and --levels accept; stored level arithmetic stays far from overflow.
inline constexpr int kMaxLevelNumber = 1000000;

/// The options every app understands.
struct AppOptions {
    /// Seconds of game time to run before exiting 0; negative runs until the app is closed.
    double seconds = 30;
    /// 1-based level to start at; 0 keeps the stored progress.
    int level = 0;
    /// Keeps settings and progress here instead of the user data folder; empty: XDG location.
    std::string dataDir;
    /// Seed for everything random in the run.
    unsigned seed = 1;
    /// Whether --seconds was given (autoplay otherwise runs until its levels are done).
    bool secondsGiven = false;
    /// The bot plays through the real input path.
    bool autoplay = false;
    /// With autoplay: stop after this many completed levels (0: never).
    int levels = 0;
    /// Print frame-time statistics at the end.
    bool stats = false;
    /// Address of the services server; empty: the stored "ServicesUrl" setting, else offline.
    std::string servicesUrl;
    /// Start in the game scene, without splash and loading.
    bool skipStartup = false;
    /// Open the sandbox (its free level with the last build) instead of the level cycle.
    bool sandbox = false;
    /// With the sandbox: the bot tours it (places from every group, freezes, runs the clock,
    /// saves, loads back and compares) and the run fails when the build did not come back.
    bool sandboxTour = false;
    /// A creation file to import (outside input: checked, refused with a message) and one to
    /// export ("NAME=FILE"), done before the first frame.
    std::string sandboxImport;
    std::string sandboxExport;
    /// Keep the engine log off the console.
    bool quiet = false;
    /// Write every catalogued sound clip as a WAV file into this folder and exit; empty: play.
    std::string dumpSounds;
    /// The simulated ad services ("fill=0.8,delay=1.5,fail=0.05"); "off": the logging networks.
    std::string ads;
};

/// One flag: name, value placeholder (empty for a switch), help, and what to do with the value.
using AppFlag = engine::Flag;
using engine::ParseNumber;
using engine::ParseOutcome;

/// What the parser is told about the app it parses for.
struct AppCommandLine {
    std::string program;
    /// One line under the usage line: what the program is.
    std::string summary;
    /// The help line of --seconds (its default differs between the apps).
    std::string secondsHelp = "run S seconds of game time, then exit 0 (default 30)";
    /// The app's own flags, after the shared ones.
    std::vector<AppFlag> flags;
};

/// The flags every app understands, writing into `options`.
std::vector<AppFlag> SharedFlags(AppOptions& options, const AppCommandLine& app);

/// Reads `argv` into `options` and the app's own flags; prints usage for --help and a message
/// naming the problem for a bad or unknown option.
ParseOutcome ParseAppOptions(int argc, char** argv, const AppCommandLine& app, AppOptions& options);

/// Prints the usage text of `app`.
void PrintAppUsage(const AppCommandLine& app);

/// Applies the options that act on the engine's globals before it starts: data directory, seed.
void ApplyAppOptions(const AppOptions& options);

/// What an --ads value asks for, read when the command line is.
struct AdsFlag {
    /// "off": no simulation; the ad manager uses its logging networks.
    bool off = false;
    /// The simulation's settings (every key but demo).
    services::AdSimSettings simulation;
    /// demo=WHAT: one advert put on screen shortly after start-up; empty: none.
    std::string demo;
};

/// The adverts demo= can show.
inline constexpr std::string_view kAdDemos[] = {"interstitial", "rewarded", "adbreak",
                                                "mrec",         "test",     "consent"};

/// Reads an --ads value; the error names the part that is wrong.
engine::Result<AdsFlag> ParseAdsFlag(std::string_view text);

/// Why `path` cannot be where an output file of the run goes, or empty when it can: it names a
/// file (not a folder) in a folder that exists. The run creates no folders for such a file, so a
/// mistyped path is refused before anything is written.
std::string OutputFileProblem(std::string_view path);

/// The same for a folder the run writes into: it may be new, but the folder it goes in must exist.
std::string OutputFolderProblem(std::string_view path);
