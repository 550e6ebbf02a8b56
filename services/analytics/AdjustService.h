#pragma once
// The Adjust attribution service's ad revenue records. Each becomes one record of service
// "adjust":
//   {"type": "ad_revenue", "name": "ad_revenue", "source": "admob_sdk", "revenue": 1.2,
//    "currency": "USD"}            (plus "network" and "ad_unit" when set)
#include <optional>
#include <string>

namespace services {

/// One ad revenue record.
struct AdjustAdRevenue {
    /// "applovin_max_sdk" or "admob_sdk".
    std::string source;
    double revenue = 0;
    std::string currency;
    std::optional<std::string> network;
    std::optional<std::string> adUnit;
};

class AdjustService {
public:
    static void TrackAdRevenue(const AdjustAdRevenue& record);
};

}  // namespace services
