/*
 * Passes sound requests on to the static SoundsController calls; Start runs the onStart event
 * before any music, and PlaySound adds a haptic.
 */
#include "game/audio_fx/SoundPlayer.h"

#include "game/audio_fx/HapticImpact.h"
#include "game/audio_fx/SoundsController.h"

REGISTER_COMPONENT(SoundPlayer);

void SoundPlayer::Start() {
    onStart.Invoke();
    if (ContinousSoundPlayOnStart) ContinousSound();
}

void SoundPlayer::ContinousSound() {
    SoundsController::PlayMusicSound(soundType);
}

void SoundPlayer::PlaySound() {
    SoundsController::PlaySound(soundType);
    HapticImpact::MediumHapticImpact();
}
