/*
 * A missing manager counts as a refusal, so the linked object is then switched off each frame.
 */
#include "game/ads/CheckForAd.h"

#include "engine/scene/SceneObject.h"
#include "game/ads/AdsManager.h"

REGISTER_COMPONENT(CheckForAd);

void CheckForAd::Update() {
    AdsManager* ads = AdsManager::Instance();
    canShowAd = ads && ads->IsInterCanBeSeenAfterLastInter();
    if (engine::SceneObject* o = obj.Get()) o->SetActive(canShowAd);
}
