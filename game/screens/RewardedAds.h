#pragma once
// The screens' one way to rewarded adverts: the ad manager (a missing manager has no advert), or
// a script that tests and the development app install in its place.
#include <functional>
#include <string>
#include <vector>

class RewardedAds {
public:
    RewardedAds() = delete;

    /// A rewarded advert can be shown now.
    static bool IsLoaded();
    /// Shows one at `placement`; `callback` as the ad manager calls it (true: reward earned).
    static void Show(const std::string& placement, std::function<void(bool)> callback);

    /// A stand-in for the ad manager: what IsLoaded answers, and what Show does.
    struct Script {
        std::function<bool()> isLoaded;
        std::function<void(const std::string&, std::function<void(bool)>)> show;
    };
    /// Installs `script` (an empty one restores the ad manager).
    static void SetScript(Script script);
    /// Placements shown since the last SetScript, in order.
    static const std::vector<std::string>& Shown();

private:
    static inline Script script_;
    static inline std::vector<std::string> shown_;
};
