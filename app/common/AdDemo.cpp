/*
 * Polls each frame until real time reaches `at` and an ads manager exists, then makes the one call
 * that `what` selects and does nothing from then on.
 */
#include "common/AdDemo.h"

#include "ads/AdOverlay.h"
#include "ads/AdsManager.h"
#include "core/Engine.h"
#include "core/Time.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

REGISTER_COMPONENT(AdDemo);

void AdDemo::Update() {
    if (done_ || engine::Time::RealNow() < at) return;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // Set only after a manager was found, so a late one is still met. "consent" matches no branch
    // below and just ends the polling.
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
