#pragma once
#include <functional>
#include <string>

/// The one way gameplay asks for a rewarded advert: through the ad manager, or through a
/// replacement answer while a `RewardedAd::Scripted` lives (tests and tools that must see the
/// rewarded path without an ad network). A missing manager counts as a refused request.
class RewardedAd {
public:
    RewardedAd() = delete;

    /// What a replacement does with a request: call `callback` (or not) as a manager would.
    using Handler =
        std::function<void(const std::string& placement, std::function<void(bool)> callback)>;

    /// Requests a rewarded advert at `placement`; `callback` gets true after an earned reward.
    static void Show(const std::string& placement, std::function<void(bool)> callback);

    /// Replaces the ad manager's answer for its lifetime; the previous answer returns after it.
    class Scripted {
    public:
        explicit Scripted(Handler handler);
        ~Scripted();
        Scripted(const Scripted&) = delete;
        Scripted& operator=(const Scripted&) = delete;

    private:
        Handler previous_;
    };

private:
    static inline Handler override_;
};
