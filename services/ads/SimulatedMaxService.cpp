/*
 * Acts out advert loads and shows against a shared AdSimulation and reports the results through
 * Notify. A load draws its outcome up front, then schedules one callback that updates the flags
 * and another that notifies; a show checks those flags, publishes impression revenue and occupies
 * the simulated screen. Full-screen adverts are tracked per unit and used up by a show, while the
 * banner and the MREC have one slot each and stay loaded when hidden. A banner or MREC has to be
 * created before it can be shown.
 */
#include "services/ads/SimulatedMaxService.h"

#include "services/analytics/MaxRevenueFeed.h"

namespace services {

namespace {
// Counted from the failed result, not from the request: with a load delay of 2 s, the failure
// arrives at 2 s and the next try starts at 12 s.
constexpr double kBannerRetrySeconds = 10;

const char* MaxFormatText(SimAdKind kind) {
    switch (kind) {
        case SimAdKind::Interstitial:
            return "INTER";
        case SimAdKind::Rewarded:
            return "REWARDED";
        case SimAdKind::Banner:
            return "BANNER";
        case SimAdKind::MRec:
            return "MREC";
        case SimAdKind::AppOpen:
            return "APPOPEN";
    }
    return "";
}

// AppOpen shares the Interstitial feed kind through the default; the text from MaxFormatText still
// tells the two apart.
MaxAdKind FeedKind(SimAdKind kind) {
    switch (kind) {
        case SimAdKind::Rewarded:
            return MaxAdKind::Rewarded;
        case SimAdKind::Banner:
            return MaxAdKind::Banner;
        case SimAdKind::MRec:
            return MaxAdKind::MRec;
        default:
            return MaxAdKind::Interstitial;
    }
}

void PublishRevenue(SimAdKind kind, const std::string& unit) {
    MaxRevenueFeed::Publish(FeedKind(kind), unit,
                            {.AdUnitIdentifier = unit,
                             .NetworkName = "HouseAds",
                             .AdFormat = MaxFormatText(kind),
                             .Revenue = SimImpressionRevenue(kind)});
}
}  // namespace

SimulatedMaxService::SimulatedMaxService(AdSimulation& simulation) : sim_(simulation) {}

// Scheduled callbacks hold only a weak pointer to this flag, so those that test it first can tell
// that the service is gone before they touch its members.
SimulatedMaxService::~SimulatedMaxService() {
    *alive_ = false;
}

void SimulatedMaxService::InitializeSdk() {
    std::weak_ptr<bool> alive = alive_;
    sim_.Schedule(
        0.2,
        [this, alive] {
            if (alive.lock() && *alive.lock()) initialized_ = true;
        },
        [this, alive] {
            if (auto a = alive.lock(); a && *a) Notify(&MaxListener::OnSdkInitialized, true);
        });
}

void SimulatedMaxService::LoadFullScreen(SimAdKind kind, const std::string& unit) {
    // A repeated request for a unit that is ready or loading is dropped without any notification.
    // Testing for the empty name first also keeps it out of the maps, since operator[] inserts
    // missing keys.
    if (unit.empty() || ready_[unit] || loading_[unit]) return;
    loading_[unit] = true;
    // Drawn once at request time and captured by both callbacks, so the stored state and the
    // notification cannot disagree.
    const bool filled = sim_.DrawLoad();
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] {
        auto a = alive.lock();
        return a && *a;
    };
    sim_.Schedule(
        sim_.Settings().delay,
        [this, live, unit, filled] {
            if (!live()) return;
            loading_[unit] = false;
            // After a failed load both flags are false, which lets the caller request the unit
            // again.
            ready_[unit] = filled;
        },
        [this, live, unit, filled, kind] {
            if (!live()) return;
            if (kind == SimAdKind::Rewarded)
                Notify(filled ? &MaxListener::OnRewardedLoaded : &MaxListener::OnRewardedLoadFailed,
                       unit);
            else
                Notify(filled ? &MaxListener::OnInterstitialLoaded
                              : &MaxListener::OnInterstitialLoadFailed,
                       unit);
        });
}

void SimulatedMaxService::ShowFullScreen(SimAdKind kind, const std::string& unit,
                                         const std::string& placement) {
    const bool rewarded = kind == SimAdKind::Rewarded;
    const auto failed = rewarded ? &MaxListener::OnRewardedDisplayFailed
                                 : &MaxListener::OnInterstitialDisplayFailed;
    // The order matters: DrawShow is reached only with an advert ready and the screen free, so a
    // show refused earlier uses up no draw.
    if (!ready_[unit] || sim_.FullScreen() || !sim_.DrawShow()) {
        // A failed show spends the loaded advert too, even when another one was in the way; the
        // unit needs a new load.
        ready_[unit] = false;
        sim_.Deliver([this, failed, unit] { Notify(failed, unit); });
        return;
    }
    // Cleared before the advert goes up, so the unit reads as not ready while it is showing and
    // its next load can already begin.
    ready_[unit] = false;
    PublishRevenue(kind, unit);
    std::weak_ptr<bool> alive = alive_;
    SimFullScreen ad;
    ad.kind = kind;
    ad.network = "AppLovin";
    ad.placement = placement;
    ad.countdown = sim_.Settings().countdown;
    sim_.PutOnScreen(std::move(ad), [this, alive, unit, rewarded](bool earned) {
        sim_.Deliver([this, alive, unit, rewarded, earned] {
            if (auto a = alive.lock(); !a || !*a) return;
            // The reward goes out before the hidden notification, so a listener that moves on when
            // the advert closes already knows about it.
            if (rewarded && earned) Notify(&MaxListener::OnRewardedReceivedReward, unit);
            Notify(rewarded ? &MaxListener::OnRewardedHidden : &MaxListener::OnInterstitialHidden,
                   unit);
        });
    });
}

void SimulatedMaxService::LoadInterstitial(const std::string& unit) {
    LoadFullScreen(SimAdKind::Interstitial, unit);
}

bool SimulatedMaxService::IsInterstitialReady(const std::string& unit) const {
    // find rather than operator[], which would insert and is not available in a const method; an
    // unknown unit counts as not ready.
    auto it = ready_.find(unit);
    return it != ready_.end() && it->second;
}

void SimulatedMaxService::ShowInterstitial(const std::string& unit, const std::string& placement,
                                           const std::string&) {
    ShowFullScreen(SimAdKind::Interstitial, unit, placement);
}

void SimulatedMaxService::LoadRewarded(const std::string& unit) {
    LoadFullScreen(SimAdKind::Rewarded, unit);
}

bool SimulatedMaxService::IsRewardedReady(const std::string& unit) const {
    // Both formats keep their state in the same map, keyed by unit alone, so one lookup serves
    // both.
    return IsInterstitialReady(unit);
}

void SimulatedMaxService::ShowRewarded(const std::string& unit, const std::string& placement,
                                       const std::string&) {
    ShowFullScreen(SimAdKind::Rewarded, unit, placement);
}

void SimulatedMaxService::LoadBannerView(const std::string& unit, bool mrec) {
    const bool filled = sim_.DrawLoad();
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] {
        auto a = alive.lock();
        return a && *a;
    };
    sim_.Schedule(
        sim_.Settings().delay,
        [this, live, filled, mrec] {
            if (!live()) return;
            (mrec ? mrecLoaded_ : bannerLoaded_) = filled;
        },
        [this, live, unit, filled, mrec] {
            if (!live()) return;
            if (mrec)
                Notify(filled ? &MaxListener::OnMRecLoaded : &MaxListener::OnMRecLoadFailed, unit);
            else
                Notify(filled ? &MaxListener::OnBannerLoaded : &MaxListener::OnBannerLoadFailed,
                       unit);
        });
    // The draw is already known here, so the retry is queued together with the failing result.
    // Each retry draws again and may queue another, until one fills; an MREC is left for the
    // caller to reload.
    if (!mrec && !filled)
        // The service keeps trying to fill its banner by itself.
        sim_.Schedule(sim_.Settings().delay + kBannerRetrySeconds, [this, live, unit] {
            // Checked again at this point because another load may have filled the banner in the
            // meantime.
            if (live() && !bannerLoaded_) LoadBannerView(unit, false);
        });
}

// Starts loading at once, unlike CreateMRec, which only records the unit and leaves loading to
// LoadMRec.
void SimulatedMaxService::CreateBanner(const std::string& unit, AdViewPosition) {
    bannerUnit_ = unit;
    LoadBannerView(unit, false);
}

void SimulatedMaxService::SetBannerBackgroundColor(const std::string&, uint32_t rgba) {
    bannerBackground_ = rgba;
}

void SimulatedMaxService::ShowBanner(const std::string& unit) {
    if (unit != bannerUnit_ || unit.empty()) return;
    bannerShown_ = true;
    // The slot is shared through the simulation: an occupied one is left alone, and calling again
    // while the banner is up publishes no second impression.
    if (bannerLoaded_ && sim_.bannerVisible.empty()) {
        sim_.bannerVisible = "AppLovin";
        PublishRevenue(SimAdKind::Banner, unit);
    }
}

void SimulatedMaxService::HideBanner(const std::string& unit) {
    if (unit != bannerUnit_) return;
    bannerShown_ = false;
    // Clears the slot only when this service filled it, so another network's banner stays up.
    if (sim_.bannerVisible == "AppLovin") sim_.bannerVisible.clear();
}

void SimulatedMaxService::CreateMRec(const std::string& unit, AdViewPosition) {
    mrecUnit_ = unit;
}

void SimulatedMaxService::LoadMRec(const std::string& unit) {
    if (!unit.empty() && unit == mrecUnit_) LoadBannerView(unit, true);
}

void SimulatedMaxService::ShowMRec(const std::string& unit) {
    // Needs CreateMRec with the same unit and a load that filled; hiding does not reset the loaded
    // flag, so it can be shown again without a new load.
    if (unit.empty() || unit != mrecUnit_ || !mrecLoaded_) return;
    sim_.mrecVisible = "AppLovin";
    PublishRevenue(SimAdKind::MRec, unit);
}

void SimulatedMaxService::HideMRec(const std::string&) {
    if (sim_.mrecVisible == "AppLovin") sim_.mrecVisible.clear();
}

}  // namespace services
