/*
 * Answers and shows rewarded adverts through the ad manager unless a script function is installed;
 * the two functions are checked separately, so either can be replaced alone.
 */
#include "game/screens/RewardedAds.h"

#include "game/ads/AdsManager.h"

bool RewardedAds::IsLoaded() {
    if (script_.isLoaded) return script_.isLoaded();
    AdsManager* ads = AdsManager::Instance();
    return ads && ads->IsRewardedAdLoaded();
}

void RewardedAds::Show(const std::string& placement, std::function<void(bool)> callback) {
    // Recorded before the request is tried, so a placement is listed even when no advert appears.
    shown_.push_back(placement);
    if (script_.show) {
        script_.show(placement, std::move(callback));
        return;
    }
    // No manager is a refused request: no callback.
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedAd(placement, std::move(callback));
}

void RewardedAds::SetScript(Script script) {
    script_ = std::move(script);
    shown_.clear();
}

const std::vector<std::string>& RewardedAds::Shown() {
    return shown_;
}
