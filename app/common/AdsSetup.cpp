#include "app/common/AdsSetup.h"

#include <cstdio>

#include "game/ads/AdsManager.h"
#include "app/common/AdDemo.h"
#include "app/common/AppOptions.h"
#include "app/common/ServicesSetup.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "game/startup/GameBoot.h"
#include "engine/store/Prefs.h"

namespace {
constexpr const char* kConsentKey = "AdConsent";  // 1 agreed, 2 declined
}

std::unique_ptr<services::SimulatedAdServices> StartAds(engine::Engine& engine, const AppOptions& opt,
                                                        bool headless, std::string& error) {
    if (opt.ads == "off") {
        std::printf("ads: off (logging networks)\n");
        return nullptr;
    }
    // "demo=WHAT" is the app's own: one advert shown shortly after start-up.
    std::string simulation = opt.ads, demo;
    if (const auto at = simulation.find("demo="); at != std::string::npos) {
        const auto end = simulation.find(',', at);
        demo = simulation.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
        simulation.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    auto parsed = services::AdSimSettings::Parse(simulation);
    if (!parsed) {
        error = parsed.error();
        return nullptr;
    }
    services::AdSimSettings settings = parsed.value();
    // Nobody watches a headless run without the bot: its adverts close themselves.
    if (headless && !opt.autoplay && opt.ads.find("autoclose") == std::string::npos) settings.autoclose = true;
    auto ads = std::make_unique<services::SimulatedAdServices>(settings);
    if (const int stored = engine::Prefs::GetInt(kConsentKey, 0); stored > 0)
        ads->Simulation().storedConsent = stored == 1;
    ads->Simulation().onConsentStored = [](bool agreed) { engine::Prefs::SetInt(kConsentKey, agreed ? 1 : 2); };
    std::printf("ads: simulated, %s\n", settings.ToString().c_str());
    if (StartSceneIndex(opt) != GameBoot::kSplashScene) {
        engine::SceneObject* object = engine.Scenes().Active().CreateObject("AdsManager");
        object->AddComponent<AdsManager>()->Initialize();
    }
    if (!demo.empty()) {
        if (demo == "consent") ads->Simulation().storedConsent.reset();
        engine::SceneObject* object = engine.Scenes().Active().CreateObject("AdDemo");
        engine::DontDestroyOnLoad(object);
        object->AddComponent<AdDemo>()->what = demo;
    }
    return ads;
}
