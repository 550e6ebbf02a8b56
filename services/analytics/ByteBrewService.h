#pragma once
// The ByteBrew analytics service as the game uses it: custom events with text parameters,
// progression events and user attributes. Each call becomes one record of service "bytebrew":
//   {"type": "custom_event", "name": "level_started", "params": [["level", "5"]]}
//   {"type": "progression_event", "name": "progression:started", "status": "started",
//    "environment": "Levels", "stage": "level_", "value": 5}
//   {"type": "user_attribute", "name": "user_attribute:level", "key": "level", "value": 5}
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

/// Parameters of a custom event, in the order given.
using TextParams = std::vector<std::pair<std::string, std::string>>;

/// Status of a ByteBrew progression event.
enum class ByteBrewProgression { Started, Completed };

class ByteBrewService {
public:
    /// Starts the service for this run (a "service" record of its start-up).
    static void Initialize();
    /// Whether Initialize ran since the last Reset.
    static bool Initialized();
    /// Forgets the start-up (tests).
    static void Reset();

    /// A custom event without parameters.
    static void NewCustomEvent(std::string_view name);
    /// A custom event with text parameters.
    static void NewCustomEvent(std::string_view name, const TextParams& params);
    /// A progression event with its numeric value.
    static void NewProgressionEvent(ByteBrewProgression status, std::string_view environment,
                                    std::string_view stage, double value);
    /// A whole-number user attribute.
    static void SetCustomData(std::string_view key, int32_t value);
    /// A text user attribute.
    static void SetCustomData(std::string_view key, std::string_view value);
};

}  // namespace services
