#pragma once
// The MAX mediation service as the game uses it: start-up, interstitial and rewarded loads and
// shows, the banner and MREC views, and their notifications. Revenue-paid notifications go out
// through MaxRevenueFeed. Notifications may arrive on any thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace services {

/// What the MAX service tells its listeners; any member may be empty. `unit` is the ad unit.
struct MaxListener {
    std::function<void(bool success)> OnSdkInitialized;
    std::function<void(const std::string& unit)> OnInterstitialLoaded;
    std::function<void(const std::string& unit)> OnInterstitialLoadFailed;
    std::function<void(const std::string& unit)> OnInterstitialDisplayFailed;
    std::function<void(const std::string& unit)> OnInterstitialHidden;
    std::function<void(const std::string& unit)> OnRewardedLoaded;
    std::function<void(const std::string& unit)> OnRewardedLoadFailed;
    std::function<void(const std::string& unit)> OnRewardedDisplayFailed;
    std::function<void(const std::string& unit)> OnRewardedHidden;
    std::function<void(const std::string& unit)> OnRewardedReceivedReward;
    std::function<void(const std::string& unit)> OnBannerLoaded;
    std::function<void(const std::string& unit)> OnBannerLoadFailed;
    std::function<void(const std::string& unit)> OnMRecLoaded;
    std::function<void(const std::string& unit)> OnMRecLoadFailed;
};

/// Where a banner or MREC view sits.
enum class AdViewPosition { BottomCenter, TopCenter };

class MaxService {
public:
    virtual ~MaxService() = default;

    /// Adds a listener; returns the id to remove it with.
    int Subscribe(MaxListener listener);
    void Unsubscribe(int id);
    /// Listeners now subscribed.
    int Listeners() const;

    virtual void SetSdkKey(const std::string& key) = 0;
    /// Starts the service; OnSdkInitialized follows.
    virtual void InitializeSdk() = 0;
    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit, const std::string& placement,
                                  const std::string& customData) = 0;
    virtual void LoadRewarded(const std::string& unit) = 0;
    virtual bool IsRewardedReady(const std::string& unit) const = 0;
    virtual void ShowRewarded(const std::string& unit, const std::string& placement,
                              const std::string& customData) = 0;
    /// Creates the banner view; the service loads and refreshes it by itself from then on.
    virtual void CreateBanner(const std::string& unit, AdViewPosition position) = 0;
    /// Background colour as 0xRRGGBBAA.
    virtual void SetBannerBackgroundColor(const std::string& unit, uint32_t rgba) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    virtual void CreateMRec(const std::string& unit, AdViewPosition position) = 0;
    virtual void LoadMRec(const std::string& unit) = 0;
    virtual void ShowMRec(const std::string& unit) = 0;
    virtual void HideMRec(const std::string& unit) = 0;
    /// Opens the mediation debugger (development builds).
    virtual void ShowMediationDebugger() = 0;

protected:
    /// Calls `member` of every listener that has it, outside the lock.
    template <class Member, class... A>
    void Notify(Member member, const A&... args) {
        std::vector<MaxListener> copy;
        {
            std::lock_guard lock(mutex_);
            for (auto& [id, l] : listeners_) copy.push_back(l);
        }
        for (auto& l : copy)
            if (l.*member) (l.*member)(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, MaxListener>> listeners_;
    int next_ = 1;
};

}  // namespace services
