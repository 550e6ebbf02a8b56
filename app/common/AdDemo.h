#pragma once
// Puts one advert on screen in the game scene, for screenshots and manual checks
// (--ads demo=interstitial|rewarded|adbreak|mrec|test|consent).
//
// It is for looking at the formats, so it goes round the ad manager's pacing (the level gate,
// the delay since start-up or the last advert) through the manager's test operations, waits for
// its network to load the advert (asking for loads itself rather than waiting out the retry
// back-off), and says in the log what it shows, what it waits for and why it cannot show. It
// changes nothing of the manager's policy: a run without it paces as before.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

class AdsManager;
namespace services {
class AdSimulation;
}

class AdDemo : public engine::Component {
    COMPONENT(AdDemo)
public:
    /// The values of --ads demo=.
    /// What to show: one of kAdDemos (app/common/AppOptions.h), which the command line checks.
    std::string what;
    /// Real seconds after start-up before it shows (and the game scene must be up).
    double at = 3.5;
    /// Real seconds it waits for a load (or for the dialog) before it says it cannot show.
    double giveUpAfter = 30;

    static void Reflect(engine::Reflector<AdDemo>&) {}
    void Update() override;

    /// It has shown its advert, or said why it cannot.
    bool Finished() const { return stage_ == Stage::Finished; }

private:
    enum class Stage { Due, FullScreen, AdBreakRunning, Mrec, Consent, Finished };
    enum class Format { Interstitial, Rewarded };

    void Begin(AdsManager& ads, services::AdSimulation& sim);
    void StepFullScreen(AdsManager& ads, services::AdSimulation& sim, double now);
    void StepAdBreak(AdsManager& ads, services::AdSimulation& sim);
    void StepMrec(AdsManager& ads, services::AdSimulation& sim, double now);
    void StepConsent(services::AdSimulation& sim);
    /// Gives up with `why` once it has waited giveUpAfter seconds.
    bool WaitedTooLong(double now, const std::string& why);
    void Say(const std::string& line);
    void Finish(const std::string& line);

    Stage stage_ = Stage::Due;
    Format format_ = Format::Interstitial;
    /// When the current wait began (real seconds).
    double waitingSince_ = 0;
    /// The last MREC load request (real seconds); loads take the simulation's delay.
    double lastMrecRequest_ = -1e9;
    /// The AdMob MREC view that load was asked of (compared, never followed).
    const void* mrecViewAsked_ = nullptr;
    bool saidWaiting_ = false;
    engine::Ref<engine::SceneObject> adBreak_;
};
