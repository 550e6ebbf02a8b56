/*
 * Forwards haptic requests to one process-wide device and maps feedback kinds to rumble shapes. A
 * request reaches a device only if SetDevice attached one beforehand. RumbleFor uses no shared
 * state, so it works with nothing attached.
 */
#include "services/haptics/Haptics.h"

namespace services {

namespace {
// Borrowed, not owned: nothing here deletes it, and SetDevice just overwrites the pointer.
HapticsDevice* g_device = nullptr;
}  // namespace

void Haptics::Play(const HapticRequest& request) {
    if (g_device && request.kind != HapticFeedback::None) g_device->Play(request);
}

void Haptics::SetDevice(HapticsDevice* device) {
    g_device = device;
}

HapticsDevice* Haptics::Device() {
    return g_device;
}

RumbleShape RumbleFor(HapticFeedback kind) {
    // Taps are short and high, impacts grow in weight and length, notifications are longer.
    switch (kind) {
        case HapticFeedback::Selection:
            return {0.0f, 0.35f, 25};
        case HapticFeedback::LightImpact:
            return {0.15f, 0.4f, 35};
        case HapticFeedback::SoftImpact:
            return {0.3f, 0.15f, 45};
        case HapticFeedback::MediumImpact:
            return {0.45f, 0.5f, 50};
        case HapticFeedback::RigidImpact:
            return {0.3f, 0.8f, 40};
        case HapticFeedback::HeavyImpact:
            return {0.9f, 0.6f, 90};
        case HapticFeedback::Success:
            return {0.3f, 0.6f, 120};
        case HapticFeedback::Warning:
            return {0.6f, 0.4f, 160};
        case HapticFeedback::Failure:
            return {0.8f, 0.3f, 220};
        case HapticFeedback::None:
            break;
    }
    // None, or a number outside the enum, gives zero strength for zero milliseconds.
    return {};
}

}  // namespace services
