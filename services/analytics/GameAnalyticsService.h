#pragma once
// The GameAnalytics service as the game uses it: design events, progression events, ad events
// and, once subscribed, the MAX network's impression revenue. Each call becomes one record of
// service "gameanalytics":
//   {"type": "design_event", "name": "level_started:level_5"}
//   {"type": "progression_event", "name": "progression:start", "status": "start",
//    "progression": ["Levels", "level_"], "score": 5}
//   {"type": "ad_event", "name": "ad:show:rewarded_video", "action": "show",
//    "ad_type": "rewarded_video", "sdk_name": "MAX", "placement": "weapons"}
//   {"type": "ad_impression", "name": "ad_impression:max", "network": ..., "ad_unit": ...,
//    "format": ..., "revenue": 0.01}
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

enum class GAProgressionStatus { Start, Complete };
enum class GAAdAction { Show };
enum class GAAdType { RewardedVideo, Interstitial };

/// The user's answer to the tracking-authorisation request (iPhone).
enum class GATrackingAnswer { NotDetermined, Restricted, Denied, Authorized };

class GameAnalyticsService {
public:
    /// Starts the service (records nothing; events are sent before it too).
    static void Initialize();
    static bool Initialized();
    /// Forgets start-up, subscription and a pending authorisation request (tests).
    static void Reset();

    /// Records the MAX network's impression revenue from now on (once per run).
    static void SubscribeMaxImpressions();
    static bool SubscribedToMaxImpressions();

    /// Asks for tracking authorisation; `answer` runs once the platform answers.
    static void RequestTrackingAuthorization(std::function<void(GATrackingAnswer)> answer);
    /// Whether a request waits for its answer.
    static bool TrackingAuthorizationPending();
    /// The platform's answer arrives (the platform layer, or a test, calls this).
    static void AnswerTrackingAuthorization(GATrackingAnswer answer);

    /// A design event; `eventId` is colon-separated.
    static void NewDesignEvent(std::string_view eventId);
    /// A progression event with one to three texts and, optionally, a score.
    static void NewProgressionEvent(GAProgressionStatus status,
                                    const std::vector<std::string>& progression,
                                    std::optional<int> score = std::nullopt);
    /// An ad event.
    static void NewAdEvent(GAAdAction action, GAAdType adType, std::string_view sdkName,
                           std::string_view placement);
};

}  // namespace services
