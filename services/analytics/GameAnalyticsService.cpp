/*
 * Turns GameAnalytics calls into JSON records for AnalyticsSink and forwards MAX impression
 * revenue as further records. The event methods are stateless, while start-up, feed subscriptions
 * and the waiting tracking listener share one mutex-guarded state. Impressions come from
 * MaxRevenueFeed once SubscribeMaxImpressions has run, and Reset takes those subscriptions back.
 */
#include "services/analytics/GameAnalyticsService.h"

#include <mutex>

#include "services/analytics/AnalyticsSink.h"
#include "services/analytics/MaxRevenueFeed.h"

namespace services {

namespace {
struct State {
    std::mutex mutex;
    bool initialized = false;
    std::vector<int> subscriptions;
    std::function<void(GATrackingAnswer)> pending;
};
// The state is built on first use, so a call made during static initialisation elsewhere still
// finds it ready. The mutex is not recursive: code holding it must not call another method that
// locks it.
State& S() {
    static State state;
    return state;
}

void EmitGameAnalytics(nlohmann::ordered_json event) {
    AnalyticsSink::Emit(AnalyticsService::GameAnalytics, std::move(event));
}
}  // namespace

void GameAnalyticsService::Initialize() {
    std::lock_guard lock(S().mutex);
    S().initialized = true;
}

bool GameAnalyticsService::Initialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

void GameAnalyticsService::Reset() {
    std::vector<int> ids;
    {
        std::lock_guard lock(S().mutex);
        S().initialized = false;
        S().pending = nullptr;
        // Swapping the ids out empties the list under the lock, so a second Reset finds nothing
        // left to unsubscribe.
        ids.swap(S().subscriptions);
    }
    // This runs after the lock is released, so Reset never holds the state mutex and the feed's
    // mutex together.
    for (int id : ids) MaxRevenueFeed::Unsubscribe(id);
}

void GameAnalyticsService::SubscribeMaxImpressions() {
    std::lock_guard lock(S().mutex);
    // Without this check a second call would register four more handlers and every impression
    // would be recorded twice.
    if (!S().subscriptions.empty()) return;
    for (MaxAdKind kind :
         {MaxAdKind::Interstitial, MaxAdKind::Rewarded, MaxAdKind::Banner, MaxAdKind::MRec}) {
        S().subscriptions.push_back(
            MaxRevenueFeed::Subscribe(kind, [](const std::string&, const MaxAdInfo& info) {
                EmitGameAnalytics({{"type", "ad_impression"},
                                   {"name", "ad_impression:max"},
                                   {"network", info.NetworkName},
                                   {"ad_unit", info.AdUnitIdentifier},
                                   {"format", info.AdFormat},
                                   {"revenue", info.Revenue}});
            }));
    }
}

bool GameAnalyticsService::SubscribedToMaxImpressions() {
    std::lock_guard lock(S().mutex);
    return !S().subscriptions.empty();
}

void GameAnalyticsService::RequestTrackingAuthorization(
    std::function<void(GATrackingAnswer)> answer) {
    std::lock_guard lock(S().mutex);
    // One listener can wait at a time: a later request replaces the earlier one, which is then not
    // called.
    S().pending = std::move(answer);
}

bool GameAnalyticsService::TrackingAuthorizationPending() {
    std::lock_guard lock(S().mutex);
    return S().pending != nullptr;
}

void GameAnalyticsService::AnswerTrackingAuthorization(GATrackingAnswer answer) {
    std::function<void(GATrackingAnswer)> listener;
    {
        std::lock_guard lock(S().mutex);
        // Taking the listener out first means it runs once, and outside the lock, so it may call
        // RequestTrackingAuthorization again without deadlock. An answer with no request waiting
        // does nothing.
        listener.swap(S().pending);
    }
    if (listener) listener(answer);
}

void GameAnalyticsService::NewDesignEvent(std::string_view eventId) {
    EmitGameAnalytics({{"type", "design_event"}, {"name", eventId}});
}

void GameAnalyticsService::NewProgressionEvent(GAProgressionStatus status,
                                               const std::vector<std::string>& progression,
                                               std::optional<int> score) {
    const char* s = status == GAProgressionStatus::Start ? "start" : "complete";
    nlohmann::ordered_json event = {{"type", "progression_event"},
                                    {"name", std::string("progression:") + s},
                                    {"status", s},
                                    {"progression", progression}};
    // Without a score the key is left out altogether, not written as null; a score of 0 is still
    // written.
    if (score) event["score"] = *score;
    EmitGameAnalytics(std::move(event));
}

// The action parameter is unnamed because Show is its one value; "show" is written as fixed text
// in both the name and the action field.
void GameAnalyticsService::NewAdEvent(GAAdAction, GAAdType adType, std::string_view sdkName,
                                      std::string_view placement) {
    const char* type = adType == GAAdType::RewardedVideo ? "rewarded_video" : "interstitial";
    EmitGameAnalytics({{"type", "ad_event"},
                       {"name", std::string("ad:show:") + type},
                       {"action", "show"},
                       {"ad_type", type},
                       {"sdk_name", sdkName},
                       {"placement", placement}});
}

}  // namespace services
