#include "audio_fx/SoundsController.h"

#include "core/Engine.h"
#include "core/GlobalPrefs.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

REGISTER_COMPONENT(SoundsController);

using Kestrelan::Tools::GlobalPrefs;

void SoundsController::Awake() {
    _instance = this;
    // Music follows the Sound setting too, not the Music one.
    const bool on = GlobalPrefs::Sound() == 1;
    backgroundMusic_ = on;
    soundEffects_ = on;
}

void SoundsController::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

SoundsController* SoundsController::_soundController() {
    if (SoundsController* live = _instance.Get(); live && !live->IsDestroying()) return live;
    if (!engine::Engine::Exists()) return nullptr;
    SoundsController* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&found](engine::Scene& scene) {
        if (!found) found = scene.FindObjectOfType<SoundsController>();
    });
    _instance = found;
    return found;
}

void SoundsController::PlaySound(SoundType /*sound*/) {}
void SoundsController::PlayMultiSound(SoundType /*sound*/) {}
void SoundsController::PlayDelayedSound(SoundType /*sound*/, float /*delay*/) {}
void SoundsController::PlayMusicSound(SoundType /*sound*/) {}
void SoundsController::StopMusicSound(float /*fadeOutDuration*/) {}

void SoundsController::SetGameSoundState(bool state) {
    soundEffects_ = state;
    if (SoundsController* controller = _soundController()) controller->backgroundMusic_ = state;
}

void SoundsController::PlaySoundEffect(SoundType /*sound*/) {}
void SoundsController::PlaySoundEffect(SoundType /*sound*/, engine::AudioClip* /*clip*/) {}
void SoundsController::PlaySoundEffect(engine::AudioClip* /*clip*/, float /*volume*/,
                                       float /*pitch*/) {}
void SoundsController::PlayMultiSoundEffect(SoundType /*sound*/) {}
void SoundsController::PlayMusic(SoundType /*sound*/) {}
void SoundsController::PlayMusic(SoundType /*sound*/, engine::AudioClip* /*clip*/) {}
void SoundsController::PlayMusic(engine::AudioClip* /*clip*/, float /*volume*/, float /*pitch*/,
                                 bool /*loop*/) {}
void SoundsController::StopMusic(float /*fadeDuration*/) {}
void SoundsController::PlayMusic() {}
void SoundsController::StopMusic() {}

void SoundsController::SetSoundState(bool state) {
    soundEffects_ = state;
}
void SoundsController::SetMusicState(bool state) {
    backgroundMusic_ = state;
}

engine::AudioClip* SoundsController::GetSoundClip(SoundType /*sound*/) {
    return nullptr;
}
float SoundsController::GetSoundEffectVolume(SoundType /*sound*/) {
    return 1;
}
float SoundsController::GetSoundEffectPitch(SoundType /*sound*/) {
    return 1;
}
engine::AudioClip* SoundsController::GetMultiSoundClip(SoundType /*sound*/) {
    return nullptr;
}
engine::AudioSource* SoundsController::GetAudioSource() {
    return nullptr;
}
engine::AudioSource* SoundsController::GetMusicAudioSource() {
    return nullptr;
}
