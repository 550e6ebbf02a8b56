#pragma once
// Haptics in the browser: the phone's vibration motor through navigator.vibrate, one pattern per
// feedback kind. Browsers without it (desktop Safari, Firefox on iOS) stay still, and so does a
// page the player has not touched yet (browsers refuse vibration before a first tap).
#include <vector>

#include "services/haptics/Haptics.h"

namespace web {

class Vibration : public services::HapticsDevice {
public:
    void Play(const services::HapticRequest& request) override;
};

/// On and off times in milliseconds for `kind` (empty: nothing). One motor at one strength: the
/// weight of an impact is its length, a notification is a rhythm of pulses.
std::vector<int> VibrationPattern(services::HapticFeedback kind);

}  // namespace web
