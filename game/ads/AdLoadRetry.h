#pragma once
// How both ad networks retry a failed load: after n failures in a row the next load waits
// 2^min(n, 6) seconds (2 s up to 64 s), and a load that succeeds starts the count again.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace AdLoadRetry {

inline constexpr int32_t kMaxDoublings = 6;

/// Seconds before the next load after `failures` failures in a row.
inline float DelaySeconds(int32_t failures) {
    return std::pow(2.0f, static_cast<float>(std::min(failures, kMaxDoublings)));
}

/// Counts one more failure in `failures` and returns the wait before the next load.
inline float Failed(int32_t& failures) {
    return DelaySeconds(++failures);
}

}  // namespace AdLoadRetry
