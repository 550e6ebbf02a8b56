/*
 * Plays the AdMob service on top of a shared AdSimulation. A load draws its outcome when
 * requested, changes the object's state in the scheduled apply step and reports in the notify step
 * that follows. Ads and banners are captured weakly, so one the game has dropped gets no more
 * callbacks, while the service guards its own delayed writes with alive_. Full-screen ads compete
 * for the simulation's single screen.
 */
#include "services/ads/SimulatedAdmobService.h"

namespace services {

namespace {

constexpr const char* kCurrency = "USD";

// Converts dollars to millionths. Adding a half before the cut rounds to the nearest: a banner's
// 0.0004 dollars gives 400 even if the product lands slightly below it.
int64_t Micros(SimAdKind kind) {
    return static_cast<int64_t>(SimImpressionRevenue(kind) * 1000000.0 + 0.5);
}

// One full-screen ad object of the simulated service.
class SimAdmobAd : public AdmobFullScreenAd, public std::enable_shared_from_this<SimAdmobAd> {
public:
    SimAdmobAd(AdSimulation& sim, SimAdKind kind, std::string unit)
        : sim_(sim), kind_(kind), unit_(std::move(unit)) {}

    void Load() override {
        // A repeated call while loaded or loading uses up no draw and brings no callback of its
        // own.
        if (loaded_ || loading_) return;
        loading_ = true;
        // Drawn now rather than on completion, so scripted outcomes go to loads in the order they
        // were requested.
        const bool filled = sim_.DrawLoad();
        // shared_from_this needs an owning shared_ptr and throws without one, so these objects
        // have to be created with make_shared.
        std::weak_ptr<SimAdmobAd> weak = shared_from_this();
        sim_.Schedule(
            sim_.Settings().delay,
            [weak, filled] {
                if (auto self = weak.lock()) {
                    self->loading_ = false;
                    // Set in the apply step, so IsLoaded already answers true when OnLoaded runs.
                    self->loaded_ = filled;
                }
            },
            [weak, filled] {
                auto self = weak.lock();
                if (!self) return;
                if (filled) {
                    if (self->OnLoaded) self->OnLoaded();
                } else if (self->OnFailedToLoad) {
                    self->OnFailedToLoad({"No fill.", true});
                }
            });
    }
    bool IsLoaded() const override { return loaded_; }
    bool CanShow() const override { return loaded_ && !sim_.FullScreen(); }
    void Show() override {
        std::weak_ptr<SimAdmobAd> weak = shared_from_this();
        // The draw comes last, so a call refused for a missing ad or an occupied screen uses up no
        // scripted show.
        if (!loaded_ || sim_.FullScreen() || !sim_.DrawShow()) {
            // A failed show spends the ad as well; it has to be loaded again before another try.
            loaded_ = false;
            sim_.Deliver([weak] {
                if (auto self = weak.lock(); self && self->OnFailedToShow)
                    self->OnFailedToShow({"The ad could not be shown."});
            });
            return;
        }
        loaded_ = false;
        sim_.Deliver([weak] {
            auto self = weak.lock();
            if (!self) return;
            // Both callbacks travel in one delivery, which keeps payment ahead of opening on the
            // worker too.
            if (self->OnPaid) self->OnPaid(Micros(self->kind_), kCurrency);
            if (self->OnOpened) self->OnOpened();
        });
        SimFullScreen ad;
        ad.kind = kind_;
        ad.network = "AdMob";
        ad.countdown = sim_.Settings().countdown;
        // Captures the simulation and a weak pointer instead of the ad, so the advert can still be
        // closed after its object is gone; the callbacks are then skipped.
        sim_.PutOnScreen(std::move(ad), [sim = &sim_, weak](bool earned) {
            sim->Deliver([weak, earned] {
                auto self = weak.lock();
                if (!self) return;
                // The reward goes out before the close, so a listener that settles the result in
                // OnClosed already knows of it. Close passes true only for a rewarded advert whose
                // countdown ran out.
                if (earned && self->OnRewardEarned) self->OnRewardEarned();
                if (self->OnClosed) self->OnClosed();
            });
        });
    }
    // Makes an app-open ad count as loaded (it arrives loaded).
    void MarkLoaded() { loaded_ = true; }

private:
    AdSimulation& sim_;
    SimAdKind kind_;
    std::string unit_;
    bool loaded_ = false;
    bool loading_ = false;
};

class SimAdmobBanner : public AdmobBannerView, public std::enable_shared_from_this<SimAdmobBanner> {
public:
    SimAdmobBanner(AdSimulation& sim, bool mrec) : sim_(sim), mrec_(mrec) {}
    void LoadAd() override {
        // There is no guard as in the full-screen Load: each call draws an outcome and schedules a
        // report.
        const bool filled = sim_.DrawLoad();
        std::weak_ptr<SimAdmobBanner> weak = shared_from_this();
        sim_.Schedule(
            sim_.Settings().delay,
            [weak, filled] {
                // A later load without fill turns this back to false, after which Show does
                // nothing.
                if (auto self = weak.lock()) self->loaded_ = filled;
            },
            [weak, filled] {
                auto self = weak.lock();
                if (!self) return;
                if (filled && self->OnLoaded) self->OnLoaded();
                if (!filled && self->OnFailedToLoad) self->OnFailedToLoad({"No fill.", true});
            });
    }
    bool HasLoadedAd() const override { return loaded_; }
    void Show() override {
        std::string& slot = mrec_ ? sim_.mrecVisible : sim_.bannerVisible;
        if (!loaded_) return;
        // Pays once each time the slot is taken. Showing again while it already reads "AdMob" pays
        // nothing, but a Hide followed by a Show pays anew.
        if (slot != "AdMob") {
            slot = "AdMob";
            std::weak_ptr<SimAdmobBanner> weak = shared_from_this();
            const int64_t micros = Micros(mrec_ ? SimAdKind::MRec : SimAdKind::Banner);
            sim_.Deliver([weak, micros] {
                if (auto self = weak.lock(); self && self->OnPaid) self->OnPaid(micros, kCurrency);
            });
        }
        shown_ = true;
    }
    void Hide() override {
        std::string& slot = mrec_ ? sim_.mrecVisible : sim_.bannerVisible;
        // Clears the slot only if this view was shown and AdMob still holds it, so another
        // network's view stays marked visible.
        if (shown_ && slot == "AdMob") slot.clear();
        shown_ = false;
    }

private:
    AdSimulation& sim_;
    bool mrec_;
    bool loaded_ = false;
    bool shown_ = false;
};

class SimConsentForm : public AdmobConsentForm {
public:
    SimConsentForm(AdSimulation& sim, std::function<void()> obtained)
        : sim_(sim), obtained_(std::move(obtained)) {}
    void Show(std::function<void(std::optional<AdmobError>)> dismissed) override {
        auto obtained = obtained_;
        AdSimulation& sim = sim_;
        // Captures copies instead of `this`, because the form may be released while the dialog
        // waits. The answer is ignored here: agreeing and refusing both count as obtained, and the
        // choice itself is kept in storedConsent.
        sim_.AskConsent([&sim, obtained, dismissed](bool) {
            // Updates the status before the dismissal is delivered, so `dismissed` can read the
            // new one.
            if (obtained) obtained();
            sim.Deliver([dismissed] {
                if (dismissed) dismissed(std::nullopt);
            });
        });
    }

private:
    AdSimulation& sim_;
    std::function<void()> obtained_;
};

}  // namespace

SimulatedAdmobService::SimulatedAdmobService(AdSimulation& simulation) : sim_(simulation) {}

// Scheduled steps may still hold a pointer to this service; clearing the flag makes them skip
// their write.
SimulatedAdmobService::~SimulatedAdmobService() {
    *alive_ = false;
}

void SimulatedAdmobService::Initialize(std::function<void()> done) {
    ++initializeCalls_;
    std::weak_ptr<bool> alive = alive_;
    sim_.Schedule(
        0.2,
        [this, alive] {
            if (auto a = alive.lock(); a && *a) initialized_ = true;
        },
        [done] {
            if (done) done();
        });
}

std::shared_ptr<AdmobFullScreenAd> SimulatedAdmobService::CreateInterstitial(
    const std::string& unit) {
    return std::make_shared<SimAdmobAd>(sim_, SimAdKind::Interstitial, unit);
}

std::shared_ptr<AdmobFullScreenAd> SimulatedAdmobService::CreateRewarded(const std::string& unit) {
    return std::make_shared<SimAdmobAd>(sim_, SimAdKind::Rewarded, unit);
}

void SimulatedAdmobService::LoadAppOpen(
    const std::string& unit,
    std::function<void(std::shared_ptr<AdmobFullScreenAd>, std::optional<AdmobError>)> done) {
    const bool filled = sim_.DrawLoad();
    // Captured strongly by both steps, since nothing else owns the ad until `done` hands it over;
    // a weak pointer would find it gone.
    auto ad = std::make_shared<SimAdmobAd>(sim_, SimAdKind::AppOpen, unit);
    sim_.Schedule(
        sim_.Settings().delay,
        [ad, filled] {
            // Without fill the ad stays unloaded, and `done` gets null and a no-fill error
            // instead.
            if (filled) ad->MarkLoaded();
        },
        [ad, filled, done] {
            if (!done) return;
            if (filled)
                done(ad, std::nullopt);
            else
                done(nullptr, AdmobError{"No fill.", true});
        });
}

std::shared_ptr<AdmobBannerView> SimulatedAdmobService::CreateBannerView(const std::string&,
                                                                         AdmobBannerSize size) {
    return std::make_shared<SimAdmobBanner>(sim_, size == AdmobBannerSize::MediumRectangle);
}

void SimulatedAdmobService::OpenAdInspector(std::function<void()> closed) {
    // No inspector is put up, so its closing is reported at once.
    sim_.Deliver([closed] {
        if (closed) closed();
    });
}

void SimulatedAdmobService::RequestConsentInfoUpdate(
    const ConsentRequestParameters& parameters,
    std::function<void(std::optional<AdmobError>)> done) {
    lastConsent_ = parameters;
    // With an error set, the status keeps its earlier value. Otherwise a stored answer outranks
    // the setting, so consent=1 gives Required only until the dialog has been answered once.
    if (!consentUpdateError) {
        if (sim_.storedConsent)
            consent_ = ConsentStatus::Obtained;
        else
            consent_ =
                sim_.Settings().consent ? ConsentStatus::Required : ConsentStatus::NotRequired;
    }
    // Copied now, so changing consentUpdateError during the delay does not alter this report.
    auto error = consentUpdateError;
    // There is nothing to apply: the status changed during the call itself, 0.1 seconds before
    // `done` hears of it.
    sim_.Schedule(0.1, {}, [done, error] {
        if (done) done(error);
    });
}

void SimulatedAdmobService::LoadConsentForm(
    std::function<void(std::shared_ptr<AdmobConsentForm>, std::optional<AdmobError>)> done) {
    std::weak_ptr<bool> alive = alive_;
    auto form = std::make_shared<SimConsentForm>(sim_, [this, alive] {
        if (auto a = alive.lock(); a && *a) consent_ = ConsentStatus::Obtained;
    });
    // Loading a form draws no outcome and reports no error; the capture keeps the form alive until
    // `done` receives it.
    sim_.Schedule(0.1, {}, [form, done] {
        if (done) done(form, std::nullopt);
    });
}

}  // namespace services
