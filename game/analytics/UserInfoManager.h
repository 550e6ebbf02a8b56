#pragma once

#include <string>

/// Hooks for retention and milestone events (day 3 and day 7, rewarded adverts watched, level 5,
/// purchases). They send nothing yet; only the rewarded count is kept, in UserInfo.
class UserInfoManager {
public:
    UserInfoManager() = delete;

    static void Initialize();
    static void ContinueInitialize();
    static void LogRetentionEvent();
    static void LogD3RetainedEvent();
    static void LogD7RetainedEvent();
    static void LogWatchRewarded5Event();
    static void LogWatchRewarded10Event();
    static void LogWatchRewarded15Event();
    static void LogLevel5CompleteEvent();
    static void LogAdjustEvent(const std::string& eventId);
    static void LogInAppPurchaseEvent(const std::string& inappId, double amount,
                                      const std::string& currencyCode,
                                      const std::string& transactionId);
    static void LogInAppFailedEvent(const std::string& inappId, const std::string& reason);
    /// Counts one more watched rewarded advert when `result` is true.
    static void OnRewardedVideoShown(const std::string& placement, bool result);
};
