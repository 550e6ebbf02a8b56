#pragma once
// The desktop stand-in for both ad services: one simulated screen and ad supply that
// SimulatedMaxService and SimulatedAdmobService share. Loads take `delay` seconds of real time
// and fill with chance `fill`; shows fail with chance `fail`; a full-screen house advert counts
// down, then offers its close button; a rewarded advert pays only when its countdown ran out.
//
// Time moves only through Pump(now), called once per frame on the main thread; what happens
// then (loads filling, views loading) is applied there, and the listeners are called there or,
// with `threaded`, from a worker thread. Tests script every outcome with ScriptLoads/ScriptShows.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/AdSimSettings.h"

namespace services {

enum class SimAdKind { Interstitial, Rewarded, AppOpen, Banner, MRec };

/// Revenue in dollars of one impression of `kind`, from the simulation's eCPM table.
double SimImpressionRevenue(SimAdKind kind);

/// A full-screen kind's name as scripts and the browser test read it ("interstitial",
/// "rewarded", "app_open"); "none" for the others.
const char* SimFullScreenName(SimAdKind kind);

/// A full-screen advert on the simulated screen.
struct SimFullScreen {
    SimAdKind kind = SimAdKind::Interstitial;
    /// "AppLovin" or "AdMob".
    std::string network;
    std::string placement;
    /// Real time it appeared.
    double shownAt = 0;
    /// Seconds its countdown runs.
    double countdown = 0;
};

class AdSimulation {
public:
    explicit AdSimulation(AdSimSettings settings);
    ~AdSimulation();
    AdSimulation(const AdSimulation&) = delete;
    AdSimulation& operator=(const AdSimulation&) = delete;

    /// The simulation the app runs (for the overlay and the bot), or null.
    static AdSimulation* Current();
    static void SetCurrent(AdSimulation* simulation);

    const AdSimSettings& Settings() const { return settings_; }

    /// Queues the outcomes of the next loads (true: filled) before any random draw.
    void ScriptLoads(std::vector<bool> outcomes);
    /// Queues the outcomes of the next shows (true: displayed).
    void ScriptShows(std::vector<bool> outcomes);

    /// Advances the simulation to real time `now` (seconds); main thread.
    void Pump(double now);
    /// The last time Pump saw.
    double Now() const { return now_; }

    /// Runs `apply` at Pump time `now() + delay`, then `notify` (main thread or worker).
    void Schedule(double delay, std::function<void()> apply, std::function<void()> notify = {});
    /// Draws one load outcome (script first).
    bool DrawLoad();
    /// Draws one show outcome (script first).
    bool DrawShow();
    /// Hands `notify` to the listeners' thread at once.
    void Deliver(std::function<void()> notify);

    // The screen.

    /// The full-screen advert on screen, if any.
    const std::optional<SimFullScreen>& FullScreen() const { return fullScreen_; }
    /// Seconds left on its countdown (0 when done or none).
    double CountdownLeft() const;
    /// Its close button is offered.
    bool CloseOffered() const { return fullScreen_ && CountdownLeft() <= 0; }
    /// Puts `ad` on screen; `closed(rewarded)` runs on close (on the main thread).
    void PutOnScreen(SimFullScreen ad, std::function<void(bool rewardEarned)> closed);
    /// The player closes the advert (the close button, or early: no reward). False: none shown.
    bool Close();
    /// Full-screen adverts shown and closed so far.
    int Shown() const { return shownCount_; }
    int Closed() const { return closedCount_; }

    /// Which network's banner / MREC is visible ("" when none).
    std::string bannerVisible;
    std::string mrecVisible;

    // The consent dialog.

    /// The dialog is up, waiting for an answer.
    bool ConsentAsked() const { return static_cast<bool>(consentAnswer_); }
    /// Puts the dialog up; `answered(agreed)` runs on the main thread.
    void AskConsent(std::function<void(bool agreed)> answered);
    /// The player answers.
    void AnswerConsent(bool agreed);
    /// The stored answer of an earlier run: nothing until answered once.
    std::optional<bool> storedConsent;
    /// Called with the answer so the app can keep it.
    std::function<void(bool)> onConsentStored;

    /// Scheduled events not yet due.
    std::size_t PendingEvents() const { return timeline_.size(); }

private:
    struct Event {
        double at;
        long order;
        std::function<void()> apply;
        std::function<void()> notify;
    };
    void WorkerLoop();

    AdSimSettings settings_;
    std::mt19937 rng_;
    std::deque<bool> loads_;
    std::deque<bool> shows_;
    double now_ = 0;
    long order_ = 0;
    std::vector<Event> timeline_;
    std::optional<SimFullScreen> fullScreen_;
    std::function<void(bool)> onClosed_;
    std::function<void(bool)> consentAnswer_;
    int shownCount_ = 0;
    int closedCount_ = 0;

    // Worker for threaded delivery.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stop_ = false;
};

}  // namespace services
