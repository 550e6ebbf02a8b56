#pragma once

/// Named haptic feedback, silent when the player has switched haptics off.
///
/// For now no haptics device is attached and every operation does nothing. Still to come: the
/// Haptics setting check and the request of each feedback kind from the haptics library.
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
};
