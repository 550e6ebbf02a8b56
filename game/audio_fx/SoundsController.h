#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/audio_fx/SoundType.h"
#include "game/audio_fx/SoundsData.h"

/// Plays every game sound by type: short sounds on reusable one-shot sources, looping sounds on
/// one music source. Gameplay calls the static entry points and never holds a clip.
///
/// One controller per game scene: the newest one created is the current one, and a scene load
/// brings a new one. With no controller in the scene the static entry points do nothing.
///
/// The catalogue is the data asset "Sounds"; the Sound setting at creation switches both sound
/// effects and music on or off for the controller's life.
class SoundsController : public engine::Component {
    COMPONENT(SoundsController)
public:
    /// Optional scene music source, used only by PlayMusic() and StopMusic().
    engine::Ref<engine::AudioSource> bg_audioSource;

    static void Reflect(engine::Reflector<SoundsController>& r) {
        r.Field("bg_audioSource", &SoundsController::bg_audioSource);
        r.Method("PlayMusic",
                 static_cast<void (SoundsController::*)()>(&SoundsController::PlayMusic));
        r.Method("StopMusic",
                 static_cast<void (SoundsController::*)()>(&SoundsController::StopMusic));
    }

    /// Music may play; set from the Sound setting when the controller is created.
    bool BackgroundMusic() const { return backgroundMusic_; }
    void BackgroundMusic(bool value) { backgroundMusic_ = value; }
    /// Sound effects may play; set from the Sound setting when a controller is created.
    static bool SoundEffects() { return soundEffects_; }
    static void SoundEffects(bool value) { soundEffects_ = value; }

    /// The current controller, or null; found among the loaded scenes (and then kept) while
    /// none has registered.
    static SoundsController* _soundController();

    // Static entry points, each through the current controller.

    /// A short sound of the type, when sound is switched on.
    static void PlaySound(SoundType sound);
    /// A random clip of the type's multi-sound row.
    static void PlayMultiSound(SoundType sound);
    /// A short sound of the type after `delay` seconds of game time.
    static void PlayDelayedSound(SoundType sound, float delay);
    /// The type's clip, looping on the music source.
    static void PlayMusicSound(SoundType sound);
    /// Fades the music out over `fadeOutDuration` seconds, then stops it.
    static void StopMusicSound(float fadeOutDuration);
    /// Switches sound effects and the current controller's music on or off together.
    static void SetGameSoundState(bool state);

    // Instance operations.

    /// The type's clip at its catalogue volume and pitch.
    void PlaySoundEffect(SoundType sound);
    /// `clip` at the type's catalogue volume and pitch.
    void PlaySoundEffect(SoundType sound, engine::AudioClip* clip);
    /// `clip` on a free one-shot source.
    void PlaySoundEffect(engine::AudioClip* clip, float volume, float pitch);
    /// A random clip of the type's multi-sound row.
    void PlayMultiSoundEffect(SoundType sound);
    /// The type's clip, looping, at its catalogue volume.
    void PlayMusic(SoundType sound);
    /// `clip`, looping, at the type's catalogue volume.
    void PlayMusic(SoundType sound, engine::AudioClip* clip);
    /// `clip` on the music source, replacing what plays there.
    void PlayMusic(engine::AudioClip* clip, float volume, float pitch, bool loop);
    /// Fades the music source to silence over `fadeDuration` seconds, then stops it.
    void StopMusic(float fadeDuration);
    /// Plays the scene music source when music is switched on.
    void PlayMusic();
    /// Stops the scene music source.
    void StopMusic();
    /// Sets SoundEffects.
    void SetSoundState(bool state);
    /// Sets BackgroundMusic.
    void SetMusicState(bool state);

    // Catalogue and source lookups.

    /// The clip of the type's first row, or null.
    engine::AudioClip* GetSoundClip(SoundType sound);
    /// The volume of the type's last row, 1 without one.
    float GetSoundEffectVolume(SoundType sound);
    /// The pitch of the type's last row, 1 without one.
    float GetSoundEffectPitch(SoundType sound);
    /// A random clip of the type's multi-sound row, or null.
    engine::AudioClip* GetMultiSoundClip(SoundType sound);
    /// A free one-shot source.
    engine::AudioSource* GetAudioSource();
    /// The controller's own music source.
    engine::AudioSource* GetMusicAudioSource();

    /// The loaded catalogue (null when "Sounds" could not be loaded).
    SoundsData* _soundsData() const { return soundsData_.Get(); }
    /// Uses `data` as the catalogue instead of "Sounds" (tests, tools).
    void SetSoundsData(SoundsData* data) { soundsData_ = data; }
    /// One-shot sources made so far, free or playing.
    int OneShotSourceCount() const { return oneShotCount_; }
    /// Free one-shot sources.
    int FreeSourceCount() const { return static_cast<int>(_audioSources.size()); }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    // A one-shot source playing now, due back on the free stack at `at` (scaled time). Kept in
    // a list instead of a routine per play, so a hit's sound allocates nothing once warm.
    struct Returning {
        engine::Ref<engine::AudioSource> source;
        double at;
    };
    engine::Routine DelayedSound(SoundType sound, float delay);

    engine::Ref<SoundsData> soundsData_;
    // Free one-shot sources; the top is the last one returned.
    std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    std::vector<Returning> returning_;  // in the order they were played
    engine::Ref<engine::AudioSource> _musicAudioSource;
    int oneShotCount_ = 0;
    bool backgroundMusic_ = false;
    static inline bool soundEffects_ = false;
    static inline engine::Ref<SoundsController> _instance;
};
