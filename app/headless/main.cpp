// Headless runner: the game loop on a virtual clock, without a window. It follows the level
// cycle in plain log lines so a person (or a script) can see what happens.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Engine.h"
#include "core/EventManager.h"
#include "core/GlobalPrefs.h"
#include "core/Log.h"
#include "platform/DataDir.h"
#include "startup/GameBoot.h"
#include "store/Prefs.h"

namespace {

struct Options {
    double seconds = 30;
    int level = 0;  // 1-based; 0 keeps the stored progress
    std::string dataDir;
    unsigned seed = 1;
};

void Usage() {
    std::puts(
        "usage: ragdoll_headless [--headless] [--seconds S] [--level N] [--data-dir DIR] [--seed N]\n"
        "  --seconds S    run S seconds of game time, then exit 0 (default 30)\n"
        "  --level N      start at level N (1-based), stored as the current level\n"
        "  --data-dir DIR keep settings and progress in DIR instead of the user data folder\n"
        "  --seed N       seed for everything random in the run");
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        std::string s(text);
        out = static_cast<T>(std::strtod(s.c_str(), &end));
        return end && *end == '\0' && !s.empty();
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}

bool Parse(int argc, char** argv, Options& o) {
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
            Usage();
            std::exit(0);
        }
        const char* v = nullptr;
        if (a == "--seconds") {
            if (!(v = value("--seconds")) || !ParseNumber(v, o.seconds) || o.seconds < 0) {
                std::fprintf(stderr, "--seconds takes a number of seconds >= 0\n");
                return false;
            }
        } else if (a == "--level") {
            if (!(v = value("--level")) || !ParseNumber(v, o.level) || o.level < 1) {
                std::fprintf(stderr, "--level takes a level number >= 1\n");
                return false;
            }
        } else if (a == "--data-dir") {
            if (!(v = value("--data-dir"))) return false;
            o.dataDir = v;
        } else if (a == "--seed") {
            if (!(v = value("--seed")) || !ParseNumber(v, o.seed)) {
                std::fprintf(stderr, "--seed takes a whole number\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "unknown option '%s'\n", argv[i]);
            Usage();
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) return 2;
    if (!opt.dataDir.empty()) engine::DataDir::SetOverride(opt.dataDir);
    std::srand(opt.seed);

    engine::Engine engine;
    GameBoot::RegisterScenes(engine);
    using Kestrelan::Tools::GlobalPrefs;
    if (opt.level > 0) GlobalPrefs::CurrentLevel(opt.level - 1);

    // Follow the cycle in plain lines. The level complete screen does not exist yet, so the
    // runner continues by itself two seconds after a level completes.
    struct Follower {
        engine::Engine* engine;
        double continueAt = -1;
        int deaths = 0;
        void Loaded(const std::string& label) {
            deaths = 0;
            std::printf("[%7.2f] level loaded: %s (stored level %d)\n", engine::Time::Now(), label.c_str(),
                        GlobalPrefs::CurrentLevel() + 1);
        }
        void Died() { std::printf("[%7.2f] ragdoll died (%d this level)\n", engine::Time::Now(), ++deaths); }
        void Complete(bool normal) {
            std::printf("[%7.2f] level complete (%s)\n", engine::Time::Now(), normal ? "normal" : "boss");
            continueAt = engine::Time::RealNow() + 2.0;
        }
    } follower{&engine};
    EventManager::OnLevelLoaded.Subscribe(&follower, &Follower::Loaded);
    EventManager::OnRagdollDie.Subscribe(&follower, &Follower::Died);
    EventManager::OnLevelComplete.Subscribe(&follower, &Follower::Complete);

    std::printf("headless: game scene, %.0f s of game time, data in %s\n", opt.seconds,
                engine::Prefs::DefaultPath().string().c_str());
    engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
    const double frame = 1.0 / 60.0;
    for (double t = 0; t < opt.seconds; t += frame) {
        engine.Tick(frame);
        if (follower.continueAt >= 0 && engine::Time::RealNow() >= follower.continueAt) {
            follower.continueAt = -1;
            EventManager::DoFireCompleteContinue();
        }
    }
    EventManager::OnLevelLoaded.Unsubscribe(&follower, &Follower::Loaded);
    EventManager::OnRagdollDie.Unsubscribe(&follower, &Follower::Died);
    EventManager::OnLevelComplete.Unsubscribe(&follower, &Follower::Complete);
    std::printf("headless: done after %ld frames\n", engine::Time::FrameCount());
    return 0;
}
