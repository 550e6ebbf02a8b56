#pragma once
// The MAX mediation service's revenue-paid notifications, one stream per kind of advert. The MAX
// adapter publishes an impression here; analytics and revenue reporting subscribe.
#include <functional>
#include <string>

namespace services {

/// What MAX says about one paid impression.
struct MaxAdInfo {
    std::string AdUnitIdentifier;
    std::string NetworkName;
    /// MAX's format text ("BANNER", "INTER", "REWARDED", "MREC").
    std::string AdFormat;
    /// Revenue in US dollars.
    double Revenue = 0;
};

enum class MaxAdKind { Interstitial, Rewarded, Banner, MRec };

class MaxRevenueFeed {
public:
    using Handler = std::function<void(const std::string& adUnitId, const MaxAdInfo& info)>;
    /// Calls `handler` for every impression of `kind`; returns the id to unsubscribe with.
    static int Subscribe(MaxAdKind kind, Handler handler);
    static void Unsubscribe(int id);
    /// Delivers one impression to the subscribers of `kind`, in subscription order.
    static void Publish(MaxAdKind kind, const std::string& adUnitId, const MaxAdInfo& info);
    /// Subscriptions to `kind`.
    static int Subscribers(MaxAdKind kind);
};

}  // namespace services
