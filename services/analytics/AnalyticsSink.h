#pragma once
// Where the analytics services put their events: one JSON object per call, tagged with the
// service it was meant for. The app installs the durable outbox; tests install a memory sink.
// With no sink installed the services drop what they are given (the game runs without
// analytics).
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

/// The outside services that receive analytics.
enum class AnalyticsService { ByteBrew = 0, GameAnalytics = 1, Firebase = 2, Adjust = 3 };

/// Lower-case name used in records and file names ("bytebrew").
std::string_view ToString(AnalyticsService service);

/// Receives every analytics event of the process.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    /// Takes one event of `service`; returns once the event is kept (the outbox: on disk).
    virtual void Submit(AnalyticsService service, nlohmann::ordered_json event) = 0;

    /// The installed sink, or null.
    static AnalyticsSink* Current();
    /// Hands `event` to the installed sink; dropped when there is none.
    static void Emit(AnalyticsService service, nlohmann::ordered_json event);
};

/// Installs a sink for its lifetime and puts back the previous one after.
class ScopedAnalyticsSink {
public:
    explicit ScopedAnalyticsSink(AnalyticsSink* sink);
    ~ScopedAnalyticsSink();
    ScopedAnalyticsSink(const ScopedAnalyticsSink&) = delete;
    ScopedAnalyticsSink& operator=(const ScopedAnalyticsSink&) = delete;

private:
    AnalyticsSink* previous_;
};

/// Keeps the events in memory, in order: for tests and tools.
class MemoryAnalyticsSink : public AnalyticsSink {
public:
    struct Event {
        AnalyticsService service;
        nlohmann::ordered_json body;
    };
    void Submit(AnalyticsService service, nlohmann::ordered_json event) override {
        events.push_back({service, std::move(event)});
    }
    /// The events of one service, oldest first.
    std::vector<nlohmann::ordered_json> Of(AnalyticsService service) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : events)
            if (e.service == service) out.push_back(e.body);
        return out;
    }
    std::vector<Event> events;
};

}  // namespace services
