#pragma once
#include <cstdint>

namespace services {

/// Kinds of haptic feedback, in the haptics library's order.
enum class HapticFeedback : int32_t {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,
};

/// One haptic request as the game makes it.
struct HapticRequest {
    HapticFeedback kind = HapticFeedback::None;
    /// Fall back to a plain vibration where the hardware has no haptic engine.
    bool defaultToRegularVibrate = false;
    /// Also rumble a connected game controller.
    bool allowControllerRumble = true;
    /// Which controller; -1 for any.
    int controllerId = -1;
};

/// Rumble strength (0..1, low and high frequency motors) and length for a feedback kind, as a
/// game controller plays it.
struct RumbleShape {
    float low = 0;
    float high = 0;
    int milliseconds = 0;
};
RumbleShape RumbleFor(HapticFeedback kind);

}  // namespace services
