/*
 * Carries a run from set-up to its exit code: Prepare builds the parts, LoadStart fills the first
 * scene, Frame is called repeatedly and End reports. Set-up steps return 0 or an exit code with a
 * text, and the first failure skips the rest. Each frame goes either to the replay screen or to
 * the game, where the automatic drivers act before the engine ticks. Optional parts are null
 * pointers when not asked for, so their use is guarded by a test.
 */
#include "app/session/GameSession.h"

#include <cstdio>

#include "app/common/AdsSetup.h"
#include "app/common/AppOptions.h"
#include "app/common/AutoPlayer.h"
#include "app/common/GameScenes.h"
#include "app/common/LevelFollower.h"
#include "app/common/LevelOverride.h"
#include "app/common/ServicesSetup.h"
#include "app/common/StartContent.h"
#include "app/common/bot/SandboxVerb.h"
#include "app/common/bot/ScreenTour.h"
#include "app/session/ReplayScreen.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/store/Prefs.h"
#include "game/core/GlobalPrefs.h"
#include "game/sandbox/SandboxLink.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxShare.h"
#include "game/startup/GameBoot.h"

// The options are held by reference and read until End, so the caller must keep them alive as long
// as the session. The setup is moved in, hence the body reads setup_.
GameSession::GameSession(const AppOptions& options, SessionSetup setup)
    : opt_(options), setup_(std::move(setup)), engine_(std::make_unique<engine::Engine>()) {
    if (setup_.audio) engine_->Audio().SetDevice(setup_.audio);
    GameBoot::RegisterScenes(*engine_);
}

// Defined here, where the included headers complete the types that the class header only declares;
// unique_ptr needs that to delete them.
GameSession::~GameSession() = default;

// A level file or a single screen forces the game scene, whatever the options say.
int GameSession::StartScene() const {
    return setup_.levelFile.empty() && setup_.screen.empty() ? StartSceneIndex(opt_)
                                                             : GameBoot::kGameScene;
}

int GameSession::Prepare(std::string& error) {
    services_ = StartServices(*engine_, opt_);
    // Needs the services' settings, so it cannot move above StartServices.
    analytics_ = StartAnalytics(services_->Settings(),
                                setup_.pumpAnalytics ? engine_->MainQueue() : nullptr);
    std::string adsError;
    ads_ = StartAds(*engine_, opt_, setup_.headless, adsError);
    if (!adsError.empty()) {
        error = adsError;
        return 2;
    }
    if (!setup_.screen.empty()) (tour_ = std::make_unique<ScreenTour>(setup_.screen))->BeforeLoad();
    scenes_ = std::make_unique<GameScenes>(*engine_, StartScene());
    // The option counts levels from 1 and the stored value from 0: 3 is stored as 2. At 0 the
    // current level stays as it is.
    if (opt_.level > 0) Kestrelan::Tools::GlobalPrefs::CurrentLevel(opt_.level - 1);
    follower_ = std::make_unique<LevelFollower>();
    if (opt_.autoplay) bot_ = std::make_unique<AutoPlayer>(*engine_, opt_.seed, opt_.levels);
    return 0;
}

int GameSession::LoadStart(std::string& error) {
    if (std::string errors = LoadStartScene(*engine_, StartScene(), setup_.levelFile);
        !errors.empty()) {
        error = errors;
        return 3;
    }
    if (!setup_.levelFile.empty() && !UseLevelPrefab(*engine_, setup_.levelFile, error)) return 2;
    // Import and export go through one call after the scene is loaded. A failure returns before
    // the sandbox is asked to open.
    if (!opt_.sandboxImport.empty() || !opt_.sandboxExport.empty()) {
        if (std::string e = Sandbox::ShareFiles(*engine_, opt_.sandboxImport, opt_.sandboxExport);
            !e.empty()) {
            error = e;
            return 2;
        }
    }
    if (opt_.sandbox) Sandbox::OpenSoon(*engine_);
    if (opt_.sandboxTour) sandboxTour_ = std::make_unique<SandboxVerb>(*engine_);
    return 0;
}

// Success and refusal come back in the same text, which is both shown and returned.
std::string GameSession::DropFile(const std::string& path) {
    const std::string message = Sandbox::ImportCreationFile(*engine_, path);
    Sandbox::Tell(*engine_, message);
    return message;
}

std::string GameSession::OpenLink(const std::string& fragment) {
    if (!Sandbox::IsCreationFragment(fragment)) return {};
    bool ok = false;
    const std::string message = Sandbox::ImportCreationLink(*engine_, fragment, &ok);
    // A link refused still lands in the sandbox it was meant for, saying why.
    if (!ok && !Sandbox::Current(*engine_))
        Sandbox::OpenWith(*engine_, Sandbox::AutosavedBuild(*engine_), message);
    // Told last, so a sandbox opened just above for a refused link is addressed too.
    Sandbox::Tell(*engine_, message);
    return message;
}

bool GameSession::Frame(double dt) {
    if (replay_ && replay_->Finished()) replay_.reset();  // "Back": the game goes on
    // The request is taken only when this app can show a replay and none is up; otherwise the
    // short-circuit leaves it with the recorder. A replay opened here also gets its first advance
    // in this same frame.
    if (!replay_ && setup_.replayPlayer && engine_->Replay().TakePlaybackRequest())
        replay_ = std::make_unique<ReplayScreen>(engine_->Replay(), setup_.audio,
                                                 engine_->Audio().ListenerVolume());
    if (replay_) {
        replay_->Advance(dt);
        return false;
    }
    {
        // Counts the allocations of the bot and tours only: the scope closes before the engine's
        // tick.
        const engine::AllocationScope driven;
        if (bot_) bot_->BeforeFrame();
        if (tour_) tour_->BeforeFrame(engine_->GetInput());
        if (sandboxTour_) {
            // TryStart wants a generator. A new one with the default seed is passed each time, so
            // it gets the same sequence on every attempt. Attempts repeat each frame until the
            // tour has started, and stepping begins on the following frame.
            std::mt19937 unused;
            if (!sandboxTour_->Started())
                sandboxTour_->TryStart(unused);
            else
                sandboxTour_->Step();
        }
        stats_.AddDriverAllocations(driven.Count());
    }
    engine_->Tick(dt);
    if (setup_.pumpAnalytics && analytics_.outbox) analytics_.outbox->Pump();
    // Due at frames 60, 120 and so on, about once a second at 60 frames per second. Frames spent
    // in a replay return earlier and do not reach it.
    if (engine::Time::FrameCount() % kRetryUnsavedFrames == 0) engine::Prefs::RetryUnsaved();
    return true;
}

bool GameSession::BotFinished() const {
    return bot_ && bot_->Finished() && !engine_->Scenes().LoadPending();
}

double GameSession::Limit() const {
    const bool untilDone = opt_.autoplay && opt_.levels > 0 && !opt_.secondsGiven;
    // Allows 180 seconds a level, so 5 levels give 900. An explicit --seconds wins over this cap.
    return untilDone ? 180.0 * opt_.levels : opt_.seconds;
}

bool GameSession::Online() const {
    return services_ && services_->RemoteConfig().Configured();
}

// The first failure keeps its code. A sandbox tour that did not pass sets 1, and unsaved progress
// is then still printed but no longer turns the code into 4. The bot's shortfall is looked at only
// while the code is 0.
int GameSession::End(const char* app, int code, bool checkBot,
                     const std::function<void()>& doneLine) {
    engine::Prefs::RetryUnsaved();
    if (doneLine) doneLine();
    if (bot_) bot_->PrintSummary();
    if (sandboxTour_) {
        std::printf("%s\n", sandboxTour_->Summary().c_str());
        if (code == 0 && !sandboxTour_->Passed()) code = 1;
    }
    if (opt_.stats) stats_.Print();
    if (engine::Prefs::UnsavedCount() > 0) {
        std::printf("%s: progress NOT saved (%zu values only in memory): %s\n", app,
                    engine::Prefs::UnsavedCount(), engine::Prefs::UnsavedReason().c_str());
        if (code == 0) code = 4;
    }
    if (code == 0 && checkBot && bot_ && opt_.levels > 0 && !bot_->Done()) {
        std::printf("%s: the bot completed %zu of %d levels\n", app, bot_->Completed().size(),
                    opt_.levels);
        code = 1;
    }
    return code;
}
