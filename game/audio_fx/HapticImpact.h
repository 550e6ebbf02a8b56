#pragma once

#include "services/haptics/HapticFeedback.h"

/// Named haptic feedback through the haptics service, silent when the player has switched
/// haptics off (the Haptics setting at 0).
class HapticImpact {
public:
    HapticImpact() = delete;

    /// Light impact.
    static void LowHapticImpact();
    /// The selection tick (not the medium impact kind).
    static void MediumHapticImpact();
    /// Heavy impact.
    static void HeavyHapticImpact();
    /// Success notification.
    static void SuccessImpact();
    /// Soft impact.
    static void SoftImpact();
    /// Failure notification.
    static void FailureImpact();
    /// Warning notification.
    static void WarningHapticImpact();

    /// Asks for `feedback` when haptics are on: no plain-vibration fallback, controller rumble
    /// allowed, any controller.
    static void Impact(services::HapticFeedback feedback);
};
