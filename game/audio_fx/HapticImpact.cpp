/*
 * Funnels the named haptics through Impact, the one place here that checks the player's setting
 * and calls the haptics service.
 */
#include "game/audio_fx/HapticImpact.h"

#include "game/core/GlobalPrefs.h"
#include "services/haptics/Haptics.h"

using services::HapticFeedback;

void HapticImpact::Impact(HapticFeedback feedback) {
    // The setting is read on each call, so a change takes effect with the next haptic.
    if (Kestrelan::Tools::GlobalPrefs::Haptics() <= 0) return;
    services::Haptics::Play({feedback, false, true, -1});
}

void HapticImpact::LowHapticImpact() {
    Impact(HapticFeedback::LightImpact);
}
void HapticImpact::MediumHapticImpact() {
    Impact(HapticFeedback::Selection);
}
void HapticImpact::HeavyHapticImpact() {
    Impact(HapticFeedback::HeavyImpact);
}
void HapticImpact::SuccessImpact() {
    Impact(HapticFeedback::Success);
}
void HapticImpact::SoftImpact() {
    Impact(HapticFeedback::SoftImpact);
}
void HapticImpact::FailureImpact() {
    Impact(HapticFeedback::Failure);
}
void HapticImpact::WarningHapticImpact() {
    Impact(HapticFeedback::Warning);
}
