/*
 * Adds finished rewarded adverts to a stored count; the other hooks have empty bodies, so calling
 * them has no effect.
 */
#include "game/analytics/UserInfoManager.h"

#include "game/analytics/UserInfo.h"

void UserInfoManager::Initialize() {}
void UserInfoManager::ContinueInitialize() {}
void UserInfoManager::LogRetentionEvent() {}
void UserInfoManager::LogD3RetainedEvent() {}
void UserInfoManager::LogD7RetainedEvent() {}
void UserInfoManager::LogWatchRewarded5Event() {}
void UserInfoManager::LogWatchRewarded10Event() {}
void UserInfoManager::LogWatchRewarded15Event() {}
void UserInfoManager::LogLevel5CompleteEvent() {}
void UserInfoManager::LogAdjustEvent(const std::string&) {}
void UserInfoManager::LogInAppPurchaseEvent(const std::string&, double, const std::string&,
                                            const std::string&) {}
void UserInfoManager::LogInAppFailedEvent(const std::string&, const std::string&) {}

void UserInfoManager::OnRewardedVideoShown(const std::string&, bool result) {
    // The count is read from UserInfo and written back one higher, so it carries on from the
    // stored value; a false result leaves it alone.
    if (result) UserInfo::WatchedRewardedCount(UserInfo::WatchedRewardedCount() + 1);
}
