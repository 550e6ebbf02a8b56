#include "app/common/AdDemo.h"

#include "game/ads/AdOverlay.h"
#include "game/ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(AdDemo);

void AdDemo::Update() {
    if (done_ || engine::Time::RealNow() < at) return;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    done_ = true;
    if (what == "interstitial") ads->ShowInter();
    else if (what == "rewarded") ads->ShowRewarded();
    else if (what == "mrec") ads->ShowMobMrecBanner();
    else if (what == "adbreak") {
        // Inactive objects too: the ad break is off until switched on.
        for (engine::SceneObject* o : engine::Engine::Current().Scenes().Active().Objects())
            if (o->Name() == "AdBreak") o->SetActive(true);
    } else if (what == "test") {
        if (AdOverlay* overlay = ads->Owner()->GetComponentInChildren<AdOverlay>()) overlay->ShowTestScreen(true);
    }
}
