/*
 * Turns the --ads text into a running ad simulation, restores and saves the consent answer through
 * the preferences, and creates the demo object when one was asked for. A null result means either
 * "off" or a bad value; only a filled `error` tells them apart.
 */
#include "app/common/AdsSetup.h"

#include <cstdio>

#include "app/common/AdDemo.h"
#include "app/common/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/store/Prefs.h"

namespace {
constexpr const char* kConsentKey = "AdConsent";  // 1 agreed, 2 declined
}

std::unique_ptr<services::SimulatedAdServices> StartAds(engine::Engine& engine,
                                                        const AppOptions& opt, bool headless,
                                                        std::string& error) {
    // The command line has checked the value already; a caller that did not gets the same words.
    auto parsed = ParseAdsFlag(opt.ads);
    if (!parsed) {
        error = parsed.error();
        return nullptr;
    }
    if (parsed.value().off) {
        std::printf("ads: off (logging networks)\n");
        return nullptr;
    }
    const std::string demo = parsed.value().demo;
    services::AdSimSettings settings = parsed.value().simulation;
    // Nobody watches a headless run without the bot: its adverts close themselves.
    if (headless && !opt.autoplay && opt.ads.find("autoclose") == std::string::npos)
        settings.autoclose = true;
    auto ads = std::make_unique<services::SimulatedAdServices>(settings);
    // Zero means no answer is stored, so storedConsent is left unset. Otherwise 1 becomes true and
    // 2 becomes false, matching what the callback below writes.
    if (const int stored = engine::Prefs::GetInt(kConsentKey, 0); stored > 0)
        ads->Simulation().storedConsent = stored == 1;
    ads->Simulation().onConsentStored = [](bool agreed) {
        engine::Prefs::SetInt(kConsentKey, agreed ? 1 : 2);
    };
    std::printf("ads: simulated, %s\n", settings.ToString().c_str());
    if (!demo.empty()) {
        // The object is made in the scene active now, but AdDemo acts only in the game scene, so
        // it must survive the scene changes in between.
        engine::SceneObject* object = engine.Scenes().Active().CreateObject("AdDemo");
        engine::DontDestroyOnLoad(object);
        object->AddComponent<AdDemo>()->what = demo;
    }
    return ads;
}
