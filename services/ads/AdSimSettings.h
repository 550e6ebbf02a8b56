#pragma once
// How the desktop advert simulation behaves: the --ads flag ("fill=0.8,delay=1.5,fail=0.05").
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace services {

struct AdSimSettings {
    /// Longest load delay and countdown taken: an hour is already far past any real advert.
    static constexpr double kMaxSeconds = 3600;

    /// Chance that a load fills (0..1).
    double fill = 0.9;
    /// Seconds of real time a load takes.
    double delay = 1.5;
    /// Chance that a show fails to display (0..1).
    double fail = 0.0;
    /// Seconds the house advert counts down before its close button appears.
    double countdown = 5.0;
    /// Seed of the fill and fail draws.
    uint32_t seed = 1;
    /// The consent dialog is required on first start (AdMob-only runs ask it).
    bool consent = true;
    /// The advert closes itself once its countdown ran out (runs nobody watches).
    bool autoclose = false;
    /// Deliver service notifications from a worker thread, as the real services may.
    bool threaded = false;

    /// Parses "key=value" pairs separated by ","; unknown keys, values out of range and values
    /// that are not plain decimal numbers (chances 0..1, seconds 0..kMaxSeconds, the seed a
    /// 32-bit whole number, switches exactly 0 or 1) are errors that name the pair. An empty
    /// text gives the defaults.
    static engine::Result<AdSimSettings> Parse(std::string_view text);
    /// The settings as the flag would spell them.
    std::string ToString() const;
};

}  // namespace services
