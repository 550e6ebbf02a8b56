#include "app/common/AppOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Random.h"
#include "engine/platform/DataDir.h"
#include "services/net/HttpRequest.h"

void PrintAppUsage(const AppCommandLine& app) {
    std::string line = "usage: " + app.program +
                       " [--headless] [--seconds S] [--level N] [--data-dir DIR] [--seed N]"
                       " [--autoplay] [--levels N] [--stats]"
                       " [--services-url URL] [--skip-startup] [--quiet] [--dump-sounds DIR]"
                       " [--ads SETTINGS]";
    for (const AppFlag& f : app.flags)
        line += " [" + f.name + (f.value.empty() ? "" : " " + f.value) + "]";
    std::puts(line.c_str());
    std::printf("  --seconds S    %s\n", app.secondsHelp.c_str());
    std::puts(
        "  --level N      start at level N (1-based), stored as the current level\n"
        "  --data-dir DIR keep settings and progress in DIR instead of the user data folder\n"
        "  --seed N       seed for everything random in the run\n"
        "  --autoplay     the bot plays: grabs, lifts and flings ragdolls until levels complete\n"
        "  --levels N     with --autoplay, stop after N completed levels and print a line for "
        "each\n"
        "  --stats        print median and 99th-percentile frame times (update, physics, render)\n"
        "  --services-url URL  services server (remote configuration, probe), e.g.\n"
        "                 http://127.0.0.1:8787; default: the stored ServicesUrl setting, else "
        "offline\n"
        "  --skip-startup start in the game scene, without the splash and loading scenes (as\n"
        "                 --autoplay does, on the built-in configuration)\n"
        "  --quiet        keep the engine log off the console\n"
        "  --dump-sounds DIR  write every catalogued sound clip as a 16-bit WAV file into DIR, "
        "exit\n"
        "  --ads SETTINGS simulated adverts, e.g. fill=0.8,delay=1.5,fail=0.05 (also countdown=S,\n"
        "                 seed=N, consent=0|1, threaded=0|1, autoclose=0|1, demo=WHAT); off: "
        "logging networks");
    for (const AppFlag& f : app.flags) {
        std::string head = f.name + (f.value.empty() ? "" : " " + f.value);
        // Aligned with the shared flags' help column where the name fits.
        std::printf("  %-14s %s\n", head.c_str(), f.help.c_str());
    }
}

ParseOutcome ParseAppOptions(int argc, char** argv, const AppCommandLine& app, AppOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", flag);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") continue;
        if (a == "--help" || a == "-h") {
            PrintAppUsage(app);
            return ParseOutcome::Help;
        }
        const char* v = nullptr;
        if (a == "--seconds") {
            if (!(v = value("--seconds")) || !ParseNumber(v, o.seconds) ||
                !std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > kMaxRunSeconds) {
                std::fprintf(stderr,
                             "--seconds takes a number of seconds from 0 to %.0f, got '%s'\n",
                             kMaxRunSeconds, v ? v : "");
                return ParseOutcome::Error;
            }
            o.secondsGiven = true;
        } else if (a == "--level") {
            if (!(v = value("--level")) || !ParseNumber(v, o.level) || o.level < 1 ||
                o.level > kMaxLevelNumber) {
                std::fprintf(stderr, "--level takes a level number from 1 to %d, got '%s'\n",
                             kMaxLevelNumber, v ? v : "");
                return ParseOutcome::Error;
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--skip-startup") {
            o.skipStartup = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--services-url") {
            if (!(v = value("--services-url"))) return ParseOutcome::Error;
            if (std::string problem = services::ServerAddressProblem(v); !problem.empty()) {
                std::fprintf(stderr,
                             "--services-url takes an http:// or https:// address such as "
                             "http://127.0.0.1:8787; '%s': %s\n",
                             services::UrlForLog(v).c_str(), problem.c_str());
                return ParseOutcome::Error;
            }
            o.servicesUrl = v;
        } else if (a == "--levels") {
            if (!(v = value("--levels")) || !ParseNumber(v, o.levels) || o.levels < 1 ||
                o.levels > kMaxLevelNumber) {
                std::fprintf(stderr, "--levels takes a number of levels from 1 to %d, got '%s'\n",
                             kMaxLevelNumber, v ? v : "");
                return ParseOutcome::Error;
            }
        } else if (a == "--ads") {
            if (!(v = value("--ads"))) return ParseOutcome::Error;
            if (auto ads = ParseAdsFlag(v); !ads) {
                std::fprintf(stderr, "%s\n", ads.error().c_str());
                return ParseOutcome::Error;
            }
            o.ads = v;
        } else if (a == "--dump-sounds") {
            if (!(v = value("--dump-sounds"))) return ParseOutcome::Error;
            if (std::string problem = OutputFolderProblem(v); !problem.empty()) {
                std::fprintf(stderr, "--dump-sounds %s\n", problem.c_str());
                return ParseOutcome::Error;
            }
            o.dumpSounds = v;
        } else if (a == "--data-dir") {
            if (!(v = value("--data-dir"))) return ParseOutcome::Error;
            if (!*v) {
                // An empty value would silently mean the player's own folder.
                std::fprintf(stderr, "--data-dir takes a folder name, got an empty text\n");
                return ParseOutcome::Error;
            }
            o.dataDir = v;
        } else if (a == "--seed") {
            if (!(v = value("--seed")) || !ParseNumber(v, o.seed)) {
                std::fprintf(stderr, "--seed takes a whole number from 0 to %u, got '%s'\n", ~0u,
                             v ? v : "");
                return ParseOutcome::Error;
            }
        } else {
            const AppFlag* flag = nullptr;
            for (const AppFlag& f : app.flags)
                if (a == f.name) flag = &f;
            if (!flag) {
                std::fprintf(stderr, "unknown option '%s'\n", argv[i]);
                PrintAppUsage(app);
                return ParseOutcome::Error;
            }
            std::string_view text;
            if (!flag->value.empty()) {
                if (!(v = value(flag->name.c_str()))) return ParseOutcome::Error;
                text = v;
            }
            if (std::string error = flag->apply(text); !error.empty()) {
                std::fprintf(stderr, "%s %s\n", flag->name.c_str(), error.c_str());
                return ParseOutcome::Error;
            }
        }
    }
    return ParseOutcome::Run;
}

engine::Result<AdsFlag> ParseAdsFlag(std::string_view text) {
    using R = engine::Result<AdsFlag>;
    AdsFlag flag;
    if (text == "off") {
        flag.off = true;
        return R::Ok(flag);
    }
    // demo=WHAT is the app's own key; the rest goes to the simulation.
    std::string simulation;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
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
    if (!std::filesystem::is_directory(parent, ec))
        return "'" + path.string() + "': the folder '" + parent.string() + "' does not exist";
    return {};
}
}  // namespace

std::string OutputFileProblem(std::string_view text) {
    if (text.empty()) return "takes a file name";
    const std::filesystem::path path(text);
    std::error_code ec;
    if (!path.has_filename() || std::filesystem::is_directory(path, ec))
        return "takes a file name; '" + path.string() + "' is a folder";
    return ParentFolderProblem(path);
}

std::string OutputFolderProblem(std::string_view text) {
    if (text.empty()) return "takes a folder name";
    std::filesystem::path path(text);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return {};
    if (std::filesystem::exists(path, ec))
        return "takes a folder name; '" + path.string() + "' is a file";
    // "out/" names the folder out.
    if (!path.has_filename()) path = path.parent_path();
    return ParentFolderProblem(path);
}

void ApplyAppOptions(const AppOptions& o) {
    if (!o.dataDir.empty()) engine::DataDir::SetOverride(o.dataDir);
    std::srand(o.seed);
    engine::Random::InitState(o.seed);
}
