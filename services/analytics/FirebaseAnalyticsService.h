#pragma once
// Firebase Analytics as the game uses it: named events with text or number parameters, kept in
// the order given. Each call becomes one record of service "firebase":
//   {"type": "event", "name": "ad_impression", "params": [["ad_platform", "Admob"], ...,
//    ["value", 1.234567], ["currency", "USD"]]}
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

/// One event parameter: text or a floating-point number.
struct FirebaseParameter {
    std::string name;
    std::variant<std::string, double> value;
};

class FirebaseAnalyticsService {
public:
    static void LogEvent(std::string_view name, const std::vector<FirebaseParameter>& params);
};

}  // namespace services
