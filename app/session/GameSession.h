#pragma once
// One run of the game, the same in every app (headless, desktop window, browser page): the
// engine, then the services, the analytics outbox, the ad services and the run's scenes, made in
// that order and ended in the reverse one; the start scene after the content check; the frame
// body; the retry of unsaved progress; the end of run report. What differs between the apps (the
// window and its drawing, audio out, input events, the clock) stays in the app, which passes in
// what the session needs (SessionSetup) and drives the frames.
#include <functional>
#include <memory>
#include <string>

#include "app/common/AnalyticsSetup.h"
#include "app/common/FrameStats.h"
#include "services/ads/AdServices.h"
#include "services/hub/ServiceHub.h"

struct AppOptions;
class AutoPlayer;
class GameScenes;
class LevelFollower;
class ReplayScreen;
class SandboxVerb;
class ScreenTour;
namespace engine {
class AudioDevice;
class Engine;
class ReplayRecorder;
}  // namespace engine

/// What an app brings to its session.
struct SessionSetup {
    /// Nobody watches the run: adverts without the bot close themselves.
    bool headless = false;
    /// Where the mixer plays; none: silent.
    engine::AudioDevice* audio = nullptr;
    /// No threads (the browser): the analytics outbox sends from the frame.
    bool pumpAnalytics = false;
    /// A level prefab played on its own (--level-file); empty: the level cycle.
    std::string levelFile;
    /// One screen shown (--screen); empty: none.
    std::string screen;
    /// The app draws replay mode: the replay the player asks for opens in place of the game
    /// (Replay()), which waits untouched while it is up. Without: the request stays with the
    /// recorder (a build that draws nothing).
    bool replayPlayer = false;
};

class GameSession {
public:
    /// How often the progress the store could not write is tried again, in frames.
    static constexpr long kRetryUnsavedFrames = 60;

    GameSession(const AppOptions& options, SessionSetup setup);
    /// Ends the scenes first, then the ads, analytics and services, the engine last.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Starts the services, analytics, ads and the run's scenes, the bot and the tour. Returns
    /// the exit code to stop with (2: a bad --ads value, said in `error`), else 0.
    int Prepare(std::string& error);
    /// Checks the content and loads the start scene, then the level prefab of --level-file.
    /// Returns 0, or the exit code to stop with: 3 (content errors, already logged, in `error`),
    /// 2 (a level prefab that cannot be played, said in `error`).
    int LoadStart(std::string& error);

    /// One frame of `dt` seconds: the bot's and the tour's input, the engine's tick, the outbox
    /// sent (pumpAnalytics), unsaved progress tried again now and then. While replay mode is up
    /// (or opens now) it moves the replay on instead and returns false (no tick ran).
    bool Frame(double dt);
    /// A file dropped on the window: imported as a sandbox creation through the checked import
    /// of --sandbox-import (refused with a reason, nothing else happening). The message, shown
    /// on the sandbox's screen when it is open.
    std::string DropFile(const std::string& path);
    /// A page address's fragment: when it carries a creation ("#c=..."), imported through the
    /// same checked import and opened in the sandbox. The message (empty: no creation in it).
    std::string OpenLink(const std::string& fragment);
    /// Replay mode while it is up (the app feeds it the pointer and draws it), else null.
    ReplayScreen* Replay() { return replay_.get(); }

    /// The run should stop: the bot is finished and its last scene load done.
    bool BotFinished() const;
    /// Game time the run lasts: --seconds, or with --autoplay for a number of levels a generous
    /// cap on them (negative: until the player quits).
    double Limit() const;
    /// The services are configured (start-up waits for real replies).
    bool Online() const;

    /// Tries the unsaved progress once more, calls `doneLine` (the app's last line), prints the
    /// bot's summary, the frame statistics (--stats), unsaved progress and a bot that did not
    /// finish its levels. Returns `code`, else 4 (progress not saved), else 1 (`checkBot` and
    /// the bot completed too few levels), else 0.
    int End(const char* app, int code, bool checkBot, const std::function<void()>& doneLine);

    engine::Engine& Engine() { return *engine_; }
    AutoPlayer* Bot() { return bot_.get(); }
    FrameStats& Stats() { return stats_; }
    const services::AnalyticsOutbox* Outbox() const { return analytics_.outbox.get(); }
    /// The first scene: splash, or the game scene (--skip-startup, --autoplay, a level file, a
    /// screen).
    int StartScene() const;

private:
    const AppOptions& opt_;
    SessionSetup setup_;
    // In set-up order; members end in the reverse one.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<services::ServiceHub> services_;
    AnalyticsRun analytics_;
    std::unique_ptr<services::SimulatedAdServices> ads_;
    std::unique_ptr<ScreenTour> tour_;
    // After the services, analytics and ads: what the managers report as they end reaches them.
    std::unique_ptr<GameScenes> scenes_;
    std::unique_ptr<LevelFollower> follower_;
    std::unique_ptr<AutoPlayer> bot_;
    std::unique_ptr<SandboxVerb> sandboxTour_;
    std::unique_ptr<ReplayScreen> replay_;
    FrameStats stats_;
};
