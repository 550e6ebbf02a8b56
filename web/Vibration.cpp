/*
 * Turns a haptic request into a list of millisecond times and hands it to the page's vibration
 * helper; a kind with no pattern ends there without calling the page.
 */
#include "web/Vibration.h"

#include <emscripten.h>

namespace web {

std::vector<int> VibrationPattern(services::HapticFeedback kind) {
    using services::HapticFeedback;
    switch (kind) {
        case HapticFeedback::Selection:
            return {10};
        case HapticFeedback::LightImpact:
            return {15};
        case HapticFeedback::SoftImpact:
        case HapticFeedback::RigidImpact:
            return {20};
        case HapticFeedback::MediumImpact:
            return {25};
        case HapticFeedback::HeavyImpact:
            return {40};
        case HapticFeedback::Success:
            // Times alternate on and off: 20 on, 60 off, 30 on, 110 ms in all.
            return {20, 60, 30};
        case HapticFeedback::Warning:
            return {30, 80, 30};
        case HapticFeedback::Failure:
            return {40, 50, 40, 50, 40};
        case HapticFeedback::None:
            break;
    }
    return {};
}

void Vibration::Play(const services::HapticRequest& request) {
    // The page gets a view into this vector's memory, not a copy, so it must live until the call
    // returns. HEAP32 is indexed by int, hence the shift: byte address 4096 is index 1024.
    const std::vector<int> pattern = VibrationPattern(request.kind);
    if (pattern.empty()) return;
    // The page's ragdollVibrate (web/shell/pre.js) checks the browser can and may vibrate.
    EM_ASM(
        {
            if (Module.ragdollVibrate) Module.ragdollVibrate(HEAP32.subarray($0 >> 2, ($0 >> 2) + $1));
        },
        pattern.data(), static_cast<int>(pattern.size()));
}

}  // namespace web
