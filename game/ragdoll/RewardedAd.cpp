#include "game/ragdoll/RewardedAd.h"

#include <utility>

#include "game/ads/AdsManager.h"

void RewardedAd::Show(const std::string& placement, std::function<void(bool)> callback) {
    if (override_) {
        // A copy: the handler may end its own scope from inside the call.
        Handler handler = override_;
        handler(placement, std::move(callback));
        return;
    }
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedAd(placement, std::move(callback));
}

RewardedAd::Scripted::Scripted(Handler handler) : previous_(std::move(override_)) {
    override_ = std::move(handler);
}

RewardedAd::Scripted::~Scripted() {
    override_ = std::move(previous_);
}
