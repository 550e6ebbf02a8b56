#include "audio_fx/HapticImpact.h"

void HapticImpact::LowHapticImpact() {}
void HapticImpact::MediumHapticImpact() {}
void HapticImpact::HeavyHapticImpact() {}
void HapticImpact::SuccessImpact() {}
void HapticImpact::SoftImpact() {}
void HapticImpact::FailureImpact() {}
void HapticImpact::WarningHapticImpact() {}
