/*
 * Runs a one-shot advert demo as a small state machine driven by Update. It idles in Due until the
 * start time has passed and the game scene is active, then Begin picks a stage from `what` and the
 * matching Step method polls the simulation until the advert or dialog is up. Success ends through
 * Finish and failure through a logged warning; both lead to Finished, after which Update does
 * nothing. The ad break hands over to the full-screen stage when the manager refuses its
 * interstitial. Waits are measured from waitingSince_, and saidWaiting_ keeps the waiting line
 * from being logged every frame.
 */
#include "app/common/AdDemo.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdmobAdNetwork.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MaxAdNetwork.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RamInfo.h"
#include "game/startup/RemoteConfig.h"
#include "game/startup/Utility.h"
#include "services/ads/AdServices.h"

REGISTER_COMPONENT(AdDemo);

namespace {

const char* DemoFormatName(bool rewarded) {
    return rewarded ? "rewarded advert" : "interstitial";
}

// What each demo puts on screen, as the log names it.
std::string DemoTitle(std::string_view what) {
    if (what == "rewarded") return "rewarded advert";
    if (what == "adbreak") return "ad break";
    if (what == "mrec") return "MREC";
    if (what == "test") return "ad test screen";
    if (what == "consent") return "consent dialog";
    return std::string(what);
}

// Why the ad manager would refuse an interstitial now, checked in the manager's own order.
std::string InterstitialRefusal(AdsManager& ads) {
    if (!Utility::IsInternetAvailable()) return "offline";
    // Both memory limits in this function must be exceeded, not just reached, so a value equal to
    // the limit is refused and the text says "not above".
    if (RamInfo::RamInMB() <= static_cast<float>(AdsManager::DEVICE_MEMORY_GATE))
        return fmt::format("installed memory is not above {} MB", AdsManager::DEVICE_MEMORY_GATE);
    if (!ads.CanShowAdInThisLevel())
        return fmt::format("level {} is not above adStartLevel {}",
                           Kestrelan::Tools::GlobalPrefs::CurrentLevel() + 1,
                           RemoteConfig::adStartLevel);
    if (RamInfo::GetAvailableRam() <= static_cast<float>(ads.AdShow_MemoryThershold))
        return fmt::format("free memory is not above {} MB", ads.AdShow_MemoryThershold);
    // With interstitialAdDelay at 30 and the last advert 12.34 s ago, the text starts "12.3 s
    // since start-up". The comparison is strict, so a gap of exactly 30 s passes.
    const double since =
        std::chrono::duration<double>(AdsManager::LocalNow() - ads.lastDisplayInterstitialTime)
            .count();
    if (since < RemoteConfig::interstitialAdDelay)
        return fmt::format(
            "{:.1f} s since start-up or the last advert, interstitialAdDelay is {} s", since,
            RemoteConfig::interstitialAdDelay);
    if (!ads.canShowInterstitial) return "an earlier interstitial has not closed";
    if (!ads.IsInterstitialAdLoaded()) return "no interstitial was loaded";
    return "its network did not display it";
}

// Where each network stands with the format, for the waiting and giving-up lines.
std::string LoadState(AdsManager& ads, services::AdSimulation& sim, bool rewarded) {
    std::string max;
    if (!ads.isMaxAvailable)
        max = "not in use on this run";
    else if (!ads.isMaxInitialized)
        max = "not initialised";
    else if (auto* m = dynamic_cast<MaxAdNetwork*>(ads.adNetwork.Get()))
        max = fmt::format("not loaded, {} failed loads in a row",
                          rewarded ? m->rewardedAdRetryAttempt : m->interAdRetryAttempt);
    std::string admob = "none";
    // The cast yields null for an empty slot as well as for a network of another type, so "none"
    // stands for both.
    if (auto* a = dynamic_cast<AdmobAdNetwork*>(ads.admobAdNetwork.Get())) {
        if (!a->Started())
            admob = sim.ConsentAsked() ? "not started, the consent dialog waits for an answer"
                                       : "not started";
        else
            admob = fmt::format("not loaded, {} failed loads in a row",
                                rewarded ? a->_retryRewardedAttempt : a->_retryInterstitialAttempt);
    }
    return fmt::format("MAX {}; AdMob {}; fill={}", max, admob, sim.Settings().fill);
}

}  // namespace

void AdDemo::Say(const std::string& line) {
    engine::Log::Info("ad demo: " + line);
}

// Ends the demo on success. Returning void lets callers write `return Finish(...)` to log, stop
// and leave in one statement; failures log a warning and set the stage themselves.
void AdDemo::Finish(const std::string& line) {
    Say(line);
    stage_ = Stage::Finished;
}

// Callers ignore the result and rely on stage_ becoming Finished, which stops the next Update.
// They call it every frame, so `why` is built even while time is left. With giveUpAfter at 30 and
// a wait begun at 3.5 s, the first update at or after 33.5 s gives up.
bool AdDemo::WaitedTooLong(double now, const std::string& why) {
    if (now - waitingSince_ < giveUpAfter) return false;
    engine::Log::Warning(fmt::format("ad demo: cannot show the {}: {}", DemoTitle(what), why));
    stage_ = Stage::Finished;
    return true;
}

void AdDemo::Update() {
    if (stage_ == Stage::Finished) return;
    const double now = engine::Time::RealNow();
    // The formats are looked at over the game, not over the splash or loading screens.
    if (now < at ||
        engine::Engine::Current().Scenes().Active().BuildIndex() != GameBoot::kGameScene)
        return;
    // Both pointers are fetched again each frame and none is kept in a member, so losing either
    // one in the middle of a demo ends it here with a warning.
    services::AdSimulation* sim = services::AdServices::Simulation();
    AdsManager* ads = AdsManager::Instance();
    if (!sim || !ads) {
        engine::Log::Warning(
            fmt::format("ad demo: cannot show the {}: {}", DemoTitle(what),
                        sim ? "there is no ad manager" : "the simulated ad services are off"));
        stage_ = Stage::Finished;
        return;
    }
    // Handled before the switch so that the stage Begin chooses takes its first step in this same
    // frame. The wait clock starts here, not at start-up, so time spent in the splash and loading
    // scenes does not count against giveUpAfter.
    if (stage_ == Stage::Due) {
        waitingSince_ = now;
        Begin(*ads, *sim);
    }
    // Due is still possible here when Begin has no branch for `what`. A new entry in kAdDemos
    // therefore needs its own branch there, or Begin would run again every frame.
    switch (stage_) {
        case Stage::FullScreen:
            StepFullScreen(*ads, *sim, now);
            break;
        case Stage::AdBreakRunning:
            StepAdBreak(*ads, *sim);
            break;
        case Stage::Mrec:
            StepMrec(*ads, *sim, now);
            break;
        case Stage::Consent:
            StepConsent(*sim);
            break;
        case Stage::Due:
        case Stage::Finished:
            break;
    }
}

void AdDemo::Begin(AdsManager& ads, services::AdSimulation& sim) {
    if (what == "interstitial" || what == "rewarded") {
        // Both full-screen formats share one stage; format_ alone decides which load and show
        // calls StepFullScreen makes.
        format_ = what == "rewarded" ? Format::Rewarded : Format::Interstitial;
        stage_ = Stage::FullScreen;
    } else if (what == "adbreak") {
        // Inactive objects too: the ad break is off until switched on.
        for (engine::SceneObject* o : engine::Engine::Current().Scenes().Active().Objects())
            if (o->Name() == "AdBreak") adBreak_ = o;
        // The loop does not stop at a match, so the last object of that name is the one used. It
        // is held as a Ref because StepAdBreak keeps looking at it over many frames.
        engine::SceneObject* adBreak = adBreak_.Get();
        if (!adBreak) {
            engine::Log::Warning(
                "ad demo: cannot show the ad break: the game scene has no AdBreak object");
            stage_ = Stage::Finished;
            return;
        }
        // Switching the object on starts the countdown; StepAdBreak takes its being inactive again
        // as the sign that the countdown is over.
        adBreak->SetActive(true);
        Say("ad break countdown started; its interstitial follows");
        stage_ = Stage::AdBreakRunning;
    } else if (what == "mrec") {
        stage_ = Stage::Mrec;
    } else if (what == "test") {
        AdOverlay* overlay = ads.Owner()->GetComponentInChildren<AdOverlay>();
        if (!overlay) {
            engine::Log::Warning(
                "ad demo: cannot show the ad test screen: the ad manager draws no overlay");
            stage_ = Stage::Finished;
            return;
        }
        overlay->ShowTestScreen(true);
        Finish("ad test screen shown");
    } else if (what == "consent") {
        if (sim.ConsentAsked()) return Finish("consent dialog shown");
        if (!sim.Settings().consent) {
            engine::Log::Warning(
                "ad demo: cannot show the consent dialog: consent=0 makes it not required");
            stage_ = Stage::Finished;
            return;
        }
        auto* admob = dynamic_cast<AdmobAdNetwork*>(ads.admobAdNetwork.Get());
        if (!admob) {
            engine::Log::Warning(
                "ad demo: cannot show the consent dialog: the AdMob slot holds no AdMob network");
            stage_ = Stage::Finished;
            return;
        }
        // Asked again even when an earlier run (or this one) has the answer: the dialog is what
        // the demo is for. The new answer is kept as before.
        sim.storedConsent.reset();
        // The stored answer has to be cleared before this call, since the flow is meant to ask
        // again. StepConsent then watches for the dialog, starting in this same frame.
        admob->RunConsentFlow();
        stage_ = Stage::Consent;
    }
}

void AdDemo::StepFullScreen(AdsManager& ads, services::AdSimulation& sim, double now) {
    const bool rewarded = format_ == Format::Rewarded;
    const char* name = DemoFormatName(rewarded);
    // Time spent behind another advert uses up the same giveUpAfter budget as loading does: 12 s
    // here leave 18 s of the default 30 for the load.
    if (sim.FullScreen()) {
        // Another advert (an app-open one on regaining focus) is up: ours follows it.
        if (!saidWaiting_)
            Say(fmt::format("waiting for the advert on screen to close before the {}", name));
        saidWaiting_ = true;
        WaitedTooLong(now, "another advert stayed on screen");
        return;
    }
    // A null `max` stands for a network that is not ready. The lambda below and the load loop both
    // skip null entries, so AdMob alone is then used.
    IAdNetwork* max = ads.isMaxAvailable && ads.isMaxInitialized ? ads.adNetwork.Get() : nullptr;
    IAdNetwork* admob = ads.admobAdNetwork.Get();
    auto loaded = [rewarded](IAdNetwork* n) {
        return n && (rewarded ? n->IsRewardedAdLoaded() : n->IsInterstitialAdLoaded());
    };
    // The manager's order: MAX first, AdMob as the fallback; the test operations skip its gates.
    if (loaded(max) || loaded(admob)) {
        // Read before the show call, so that the log names the network that was asked even if
        // showing changes its loaded state.
        const bool byMax = loaded(max);
        if (byMax)
            rewarded ? ads.ShowRewarded() : ads.ShowInter();
        else
            rewarded ? ads.ShowMobRewarded() : ads.ShowMobInter();
        const char* network = byMax ? "MAX" : "AdMob";
        // The show calls' outcome is read from the simulation, so an advert counts as shown only
        // if it is up as soon as the call returns. Otherwise control falls through to ask for a
        // new load, and later frames try again until the wait runs out.
        if (sim.FullScreen()) return Finish(fmt::format("{} shown by {}", name, network));
        Say(fmt::format("the {} {} did not display (fail={}); waiting for the next load", network,
                        name, sim.Settings().fail));
    }
    // Loads now rather than after the networks' retry back-off; one under way is left alone.
    for (IAdNetwork* n : {max, admob})
        if (n) rewarded ? n->LoadRewardedAd() : n->LoadInterstitialAd();
    if (!saidWaiting_)
        Say(fmt::format("waiting for the {} to load ({})", name, LoadState(ads, sim, rewarded)));
    saidWaiting_ = true;
    WaitedTooLong(
        now, fmt::format("none loaded in {:g} s ({})", giveUpAfter, LoadState(ads, sim, rewarded)));
}

void AdDemo::StepAdBreak(AdsManager& ads, services::AdSimulation& sim) {
    // Loads asked for during the countdown, so that an interstitial is ready at its end.
    IAdNetwork* max = ads.isMaxAvailable && ads.isMaxInitialized ? ads.adNetwork.Get() : nullptr;
    // Repeated every frame of the countdown, which relies on the networks ignoring a request while
    // a load is under way.
    for (IAdNetwork* n : {max, ads.admobAdNetwork.Get()})
        if (n) n->LoadInterstitialAd();
    // A Ref that no longer yields an object counts as an ended countdown too. No time limit
    // applies while the object stays active, as this stage does not call WaitedTooLong.
    if (engine::SceneObject* o = adBreak_.Get(); o && o->ActiveSelf()) return;
    // The countdown has ended and asked the manager, whose pacing applies to it as in play.
    if (sim.FullScreen()) return Finish("the ad break's interstitial is on screen");
    Say(fmt::format(
        "the ad manager refused the ad break's interstitial ({}); the demo shows one itself",
        InterstitialRefusal(ads)));
    // Hands over to StepFullScreen from the next Update. The wait clock restarts so that the
    // countdown's length is not taken from the time allowed for loading.
    format_ = Format::Interstitial;
    stage_ = Stage::FullScreen;
    waitingSince_ = engine::Time::RealNow();
}

void AdDemo::StepMrec(AdsManager& ads, services::AdSimulation& sim, double now) {
    if (!sim.mrecVisible.empty()) return Finish("MREC shown by " + sim.mrecVisible);
    auto* admob = dynamic_cast<AdmobAdNetwork*>(ads.admobAdNetwork.Get());
    // AdMob's MREC takes three requests: the first makes its view, the next loads it, and the
    // one after the load shows it. A new load waits for the one before it, so none is doubled.
    const bool unasked = admob && admob->MrecView.get() != mrecViewAsked_;
    // The last condition retries a load that never arrived: with a simulated delay of 1.5 s, the
    // next request goes out 1.75 s after the previous one. The other three act at once, because
    // creating a view, its first load and showing a loaded one need no pause.
    if (admob && (!admob->MrecView || unasked || admob->IsMrecAdLoaded() ||
                  now - lastMrecRequest_ >= sim.Settings().delay + 0.25)) {
        // Must be worked out before the request, which can itself create the view. A request that
        // only makes the view is not recorded, so the next frame sees the view as unasked and
        // requests its load without waiting.
        const bool loads = admob->MrecView && !admob->IsMrecAdLoaded();
        ads.ShowMobMrecBanner();
        if (loads) {
            mrecViewAsked_ = admob->MrecView.get();
            lastMrecRequest_ = now;
        }
        if (!sim.mrecVisible.empty()) return Finish("MREC shown by " + sim.mrecVisible);
    }
    if (!saidWaiting_) Say("waiting for AdMob's MREC to load");
    saidWaiting_ = true;
    WaitedTooLong(now, !Utility::IsInternetAvailable()
                           ? std::string("AdMob loads no MREC while offline")
                           : fmt::format("none loaded in {:g} s (fill={})", giveUpAfter,
                                         sim.Settings().fill));
}

void AdDemo::StepConsent(services::AdSimulation& sim) {
    if (sim.ConsentAsked()) return Finish("consent dialog shown");
    // The clock is read here because this step gets no `now`; the wait began in the frame that ran
    // Begin.
    WaitedTooLong(engine::Time::RealNow(), "the consent flow did not put up its dialog");
}
