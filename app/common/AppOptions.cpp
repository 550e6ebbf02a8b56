/*
 * Defines the command-line flags the apps share and checks their values while the command line is
 * read. SharedFlags builds a table whose callbacks write into the caller's AppOptions and return
 * an empty string on success or the complaint to print. WholeCommandLine appends the app's own
 * flags, and the same table serves both parsing and the usage text. ApplyAppOptions then passes
 * the data folder and seed on to the engine's globals, so it belongs after parsing and before
 * anything reads those.
 */
#include "app/common/AppOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/CommandLine.h"
#include "engine/core/Random.h"
#include "engine/platform/DataDir.h"
#include "services/net/HttpRequest.h"

// The callbacks hold a reference to `o`, so the options object must outlive the returned table.
std::vector<AppFlag> SharedFlags(AppOptions& o, const AppCommandLine& app) {
    using engine::NumberFlag;
    using engine::SwitchFlag;
    auto seconds = NumberFlag("--seconds", "S", app.secondsHelp, o.seconds, 0.0, kMaxRunSeconds,
                              "a number of seconds");
    // Wraps the number check to record that the flag was given. The original callback is copied
    // into `inner` before the assignment replaces it; reading seconds.apply from inside would make
    // the wrapper call itself. A refused value leaves secondsGiven false.
    seconds.apply = [inner = seconds.apply, &o](std::string_view v) {
        std::string error = inner(v);
        o.secondsGiven = error.empty();
        return error;
    };
    return {
        // The desktop app is headless with this flag; the headless runner always is.
        {"--headless", "", "run without a window", [](std::string_view) { return std::string(); }},
        std::move(seconds),
        NumberFlag("--level", "N", "start at level N (1-based), stored as the current level",
                   o.level, 1, kMaxLevelNumber, "a level number"),
        {"--data-dir", "DIR", "keep settings and progress in DIR instead of the user data folder",
         [&o](std::string_view v) -> std::string {
             // An empty value would silently mean the player's own folder.
             if (v.empty()) return "takes a folder name, got an empty text";
             o.dataDir = v;
             return {};
         }},
        NumberFlag("--seed", "N", "seed for everything random in the run", o.seed, 0u, ~0u,
                   "a whole number"),
        SwitchFlag("--autoplay",
                   "the bot plays: grabs, lifts and flings ragdolls until levels complete",
                   o.autoplay),
        NumberFlag("--levels", "N",
                   "with --autoplay, stop after N completed levels and print a line for each",
                   o.levels, 1, kMaxLevelNumber, "a number of levels"),
        SwitchFlag("--stats",
                   "print median and 99th-percentile frame times (update, physics, render)",
                   o.stats),
        {"--services-url", "URL",
         "services server (remote configuration, probe), e.g. http://127.0.0.1:8787;\n"
         "default: the stored ServicesUrl setting, else offline",
         [&o](std::string_view v) -> std::string {
             const std::string url(v);
             if (std::string problem = services::ServerAddressProblem(url); !problem.empty())
                 return "takes an http:// or https:// address such as http://127.0.0.1:8787; '" +
                        services::UrlForLog(url) + "': " + problem;
             o.servicesUrl = url;
             return {};
         }},
        SwitchFlag("--skip-startup",
                   "start in the game scene, without the splash and loading scenes (as\n"
                   "--autoplay does, on the built-in configuration)",
                   o.skipStartup),
        SwitchFlag("--sandbox",
                   "open the sandbox: a free level to place, join and save everything the\n"
                   "game has (starts in the game scene)",
                   o.sandbox),
        {"--sandbox-tour", "",
         "open the sandbox and let the bot place from every group, freeze, run the\n"
         "clock, save, load back and compare (fails when the build differs)",
         [&o](std::string_view) {
             // The tour implies the sandbox, so --sandbox need not be given as well.
             o.sandbox = o.sandboxTour = true;
             return std::string();
         }},
        {"--sandbox-import", "FILE",
         "import the sandbox creation FILE into the saved creations (checked first;\n"
         "refused with a message when it is unsafe or broken)",
         [&o](std::string_view v) -> std::string {
             if (v.empty()) return "takes a file name, got an empty text";
             o.sandboxImport = v;
             return {};
         }},
        {"--sandbox-export", "NAME=FILE", "export the saved sandbox creation NAME as FILE",
         [&o](std::string_view v) -> std::string {
             // Splits at the first '=', so the file name may contain one but the creation name
             // cannot. "my-fort=/tmp/my-fort.json" gives eq = 7, and substr(8) is the path that
             // gets checked. An empty name or an empty path is refused.
             const size_t eq = v.find('=');
             if (eq == std::string_view::npos || eq == 0 || eq + 1 == v.size())
                 return "takes NAME=FILE, e.g. my-fort=/tmp/my-fort.json";
             o.sandboxExport = v;
             return OutputFileProblem(v.substr(eq + 1));
         }},
        SwitchFlag("--quiet", "keep the engine log off the console", o.quiet),
        {"--dump-sounds", "DIR",
         "write every catalogued sound clip as a 16-bit WAV file into DIR, exit",
         [&o](std::string_view v) {
             o.dumpSounds = v;
             return OutputFolderProblem(v);
         }},
        {"--ads", "SETTINGS",
         "simulated adverts, e.g. fill=0.8,delay=1.5,fail=0.05 (also countdown=S,\n"
         "seed=N, consent=0|1, threaded=0|1, autoclose=0|1, demo=WHAT); off: logging networks",
         [&o](std::string_view v) -> std::string {
             // Parsed here only to refuse a bad value early. The option keeps the text, and
             // StartAds parses it again.
             auto ads = ParseAdsFlag(v);
             if (!ads) return ads.error();
             o.ads = v;
             return {};
         }},
    };
}

namespace {
engine::CommandLine WholeCommandLine(AppOptions& o, const AppCommandLine& app) {
    engine::CommandLine line{app.program, app.summary, SharedFlags(o, app)};
    line.flags.insert(line.flags.end(), app.flags.begin(), app.flags.end());
    return line;
}
}  // namespace

void PrintAppUsage(const AppCommandLine& app) {
    // The flag table needs an options object to bind to, even though printing the usage reads no
    // values into it.
    AppOptions scratch;
    engine::PrintUsage(WholeCommandLine(scratch, app));
}

ParseOutcome ParseAppOptions(int argc, char** argv, const AppCommandLine& app, AppOptions& o) {
    return engine::ParseCommandLine(argc, argv, WholeCommandLine(o, app));
}

engine::Result<AdsFlag> ParseAdsFlag(std::string_view text) {
    using R = engine::Result<AdsFlag>;
    AdsFlag flag;
    // Only the whole text "off" switches the simulation off; combined with other keys it goes to
    // the settings parser like any other piece.
    if (text == "off") {
        flag.off = true;
        return R::Ok(flag);
    }
    // demo=WHAT is the app's own key; the rest goes to the simulation.
    std::string simulation;
    // Takes one comma-separated piece per turn. "fill=0.8,demo=mrec,delay=1.5" sets demo to "mrec"
    // and leaves "fill=0.8,delay=1.5" for the simulation. If demo= appears twice, the later one
    // wins, though each must be a known name.
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        // Without a comma this was the last piece, and the empty view ends the loop. The test is
        // needed because npos + 1 wraps round to 0, which would yield the same text for ever.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (pair.starts_with("demo=")) {
            flag.demo = pair.substr(5);
            bool known = false;
            for (std::string_view demo : kAdDemos) known = known || demo == flag.demo;
            if (!known) {
                std::string names;
                for (std::string_view demo : kAdDemos)
                    names += (names.empty() ? "" : ", ") + std::string(demo);
                return R::Fail("--ads: '" + std::string(pair) + "': demo takes one of " + names);
            }
        } else {
            simulation += (simulation.empty() ? "" : ",") + std::string(pair);
        }
    }
    // Runs even when no simulation keys were given, so an empty --ads value or a lone demo= also
    // takes its settings from this parser.
    auto parsed = services::AdSimSettings::Parse(simulation);
    if (!parsed) return R::Fail(parsed.error());
    flag.simulation = parsed.value();
    return R::Ok(flag);
}

namespace {
// The folder `path` goes in, or why it cannot be used; "." for a bare name.
std::string ParentFolderProblem(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    // The error_code overload does not throw; a folder that cannot be examined gives false and is
    // reported as missing.
    if (!std::filesystem::is_directory(parent, ec))
        return "'" + path.string() + "': the folder '" + parent.string() + "' does not exist";
    return {};
}
}  // namespace

std::string OutputFileProblem(std::string_view text) {
    if (text.empty()) return "takes a file name";
    const std::filesystem::path path(text);
    std::error_code ec;
    // A trailing slash, as in "out/", leaves the path without a file name, so it is refused even
    // when no such folder exists.
    if (!path.has_filename() || std::filesystem::is_directory(path, ec))
        return "takes a file name; '" + path.string() + "' is a folder";
    return ParentFolderProblem(path);
}

std::string OutputFolderProblem(std::string_view text) {
    if (text.empty()) return "takes a folder name";
    std::filesystem::path path(text);
    std::error_code ec;
    // An existing folder is accepted at once; the parent is checked only for one that is still to
    // be made.
    if (std::filesystem::is_directory(path, ec)) return {};
    if (std::filesystem::exists(path, ec))
        return "takes a folder name; '" + path.string() + "' is a file";
    // "out/" names the folder out.
    if (!path.has_filename()) path = path.parent_path();
    // For "/tmp/new/" the step above leaves "/tmp/new", so the folder checked is "/tmp". With the
    // slash kept, the parent would be "/tmp/new" itself, and a new folder would be refused for not
    // existing.
    return ParentFolderProblem(path);
}

void ApplyAppOptions(const AppOptions& o) {
    if (!o.dataDir.empty()) engine::DataDir::SetOverride(o.dataDir);
    // The C library's generator and the engine's own keep separate state, so both are seeded for a
    // run to be repeatable.
    std::srand(o.seed);
    engine::Random::InitState(o.seed);
}
