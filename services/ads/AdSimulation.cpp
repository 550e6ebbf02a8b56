/*
 * Runs delayed events against a clock that Pump moves, and holds the single full-screen slot and
 * the pending consent question. Callers draw an outcome and schedule it; Pump later applies the
 * due events and passes their notifications to Deliver, which calls them directly or queues them
 * for the worker. mutex_ guards only the work queue and the stop flag, so the timeline, screen and
 * counters belong to the pumping thread.
 */
#include "services/ads/AdSimulation.h"

#include <algorithm>
#include <utility>

namespace services {

namespace {
AdSimulation* g_currentSimulation = nullptr;
}

const char* SimFullScreenName(SimAdKind kind) {
    switch (kind) {
        case SimAdKind::Interstitial:
            return "interstitial";
        case SimAdKind::Rewarded:
            return "rewarded";
        case SimAdKind::AppOpen:
            return "app_open";
        default:
            return "none";
    }
}

double SimImpressionRevenue(SimAdKind kind) {
    // eCPM in dollars per thousand impressions.
    switch (kind) {
        case SimAdKind::Interstitial:
            return 8.0 / 1000.0;
        case SimAdKind::Rewarded:
            return 12.0 / 1000.0;
        case SimAdKind::AppOpen:
            return 6.0 / 1000.0;
        case SimAdKind::Banner:
            return 0.4 / 1000.0;
        case SimAdKind::MRec:
            return 1.2 / 1000.0;
    }
    return 0;
}

AdSimulation::AdSimulation(AdSimSettings settings) : settings_(settings), rng_(settings.seed) {
    // Started in the body because worker_ is declared before the mutex, condition and queue that
    // the thread uses.
    if (settings_.threaded) worker_ = std::thread([this] { WorkerLoop(); });
}

AdSimulation::~AdSimulation() {
    if (g_currentSimulation == this) g_currentSimulation = nullptr;
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, or the worker could test its condition, miss the change and
            // sleep through the wake-up.
            stop_ = true;
        }
        wake_.notify_all();
        // A std::thread destroyed while joinable ends the program. The join also waits for the
        // queued notifications to run.
        worker_.join();
    }
}

AdSimulation* AdSimulation::Current() {
    return g_currentSimulation;
}
void AdSimulation::SetCurrent(AdSimulation* simulation) {
    g_currentSimulation = simulation;
}

void AdSimulation::ScriptLoads(std::vector<bool> outcomes) {
    loads_.insert(loads_.end(), outcomes.begin(), outcomes.end());
}

void AdSimulation::ScriptShows(std::vector<bool> outcomes) {
    shows_.insert(shows_.end(), outcomes.begin(), outcomes.end());
}

bool AdSimulation::DrawLoad() {
    if (!loads_.empty()) {
        bool v = loads_.front();
        loads_.pop_front();
        return v;
    }
    // The draw lies in [0, 1), so a fill of 1 succeeds each time and 0 never does. Scripted
    // outcomes leave the generator untouched.
    return std::uniform_real_distribution<double>(0, 1)(rng_) < settings_.fill;
}

bool AdSimulation::DrawShow() {
    if (!shows_.empty()) {
        bool v = shows_.front();
        shows_.pop_front();
        return v;
    }
    // The comparison is turned round because `fail` is the chance of failure: 0 displays each
    // time, 1 never.
    return std::uniform_real_distribution<double>(0, 1)(rng_) >= settings_.fail;
}

void AdSimulation::Schedule(double delay, std::function<void()> apply,
                            std::function<void()> notify) {
    timeline_.push_back({now_ + delay, order_++, std::move(apply), std::move(notify)});
}

void AdSimulation::Deliver(std::function<void()> notify) {
    if (!notify) return;
    if (!settings_.threaded) {
        notify();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(notify));
    }
    wake_.notify_one();
}

void AdSimulation::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !work_.empty(); });
        // Leaves only once the queue is empty, so work queued before the stop still runs.
        if (work_.empty() && stop_) return;
        auto fn = std::move(work_.front());
        work_.pop_front();
        // Unlocked during the call, so a notification may itself call Deliver, which takes this
        // mutex.
        lock.unlock();
        fn();
        lock.lock();
    }
}

void AdSimulation::Pump(double now) {
    // The clock never runs backwards; an earlier `now` counts as the last one seen.
    now_ = std::max(now_, now);
    // Events scheduled by the ones that fire wait for the next pump.
    std::vector<Event> due;
    auto split = std::stable_partition(timeline_.begin(), timeline_.end(),
                                       [this](const Event& e) { return e.at > now_; });
    // Due events leave the timeline before their callbacks run, since a callback may call Schedule
    // and grow that vector.
    due.assign(std::make_move_iterator(split), std::make_move_iterator(timeline_.end()));
    timeline_.erase(split, timeline_.end());
    std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
        // Events due at the same time fire in the order they were scheduled.
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    for (Event& e : due) {
        // State changes before the notification goes out, so listeners find the new state.
        if (e.apply) e.apply();
        Deliver(std::move(e.notify));
    }
    if (settings_.autoclose && CloseOffered()) Close();
}

double AdSimulation::CountdownLeft() const {
    if (!fullScreen_) return 0;
    // With a 5 second countdown shown at 10, time 12 leaves 3 and time 16 gives 0 rather than -1.
    return std::max(0.0, fullScreen_->shownAt + fullScreen_->countdown - now_);
}

void AdSimulation::PutOnScreen(SimFullScreen ad, std::function<void(bool)> closed) {
    ad.shownAt = now_;
    fullScreen_ = std::move(ad);
    onClosed_ = std::move(closed);
    ++shownCount_;
}

bool AdSimulation::Close() {
    if (!fullScreen_) return false;
    // Worked out before the reset below, which discards the kind and the countdown.
    const bool earned = fullScreen_->kind == SimAdKind::Rewarded && CountdownLeft() <= 0;
    fullScreen_.reset();
    ++closedCount_;
    // The slot is cleared and the callback taken out before it runs, so the callback can put up
    // another advert without losing it.
    auto closed = std::exchange(onClosed_, nullptr);
    if (closed) closed(earned);
    return true;
}

void AdSimulation::AskConsent(std::function<void(bool)> answered) {
    if (storedConsent) {
        // Asked once: the stored answer stands.
        if (answered) answered(*storedConsent);
        return;
    }
    consentAnswer_ = std::move(answered);
}

void AdSimulation::AnswerConsent(bool agreed) {
    // Taking the callback out also takes the dialog down, so a second answer returns without
    // storing anything.
    auto answer = std::exchange(consentAnswer_, nullptr);
    if (!answer) return;
    storedConsent = agreed;
    if (onConsentStored) onConsentStored(agreed);
    answer(agreed);
}

}  // namespace services
