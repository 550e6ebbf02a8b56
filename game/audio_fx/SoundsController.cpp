/*
 * Plays one-shot effects and music through static calls that find a live controller when needed. A
 * sound type is resolved to clip, volume and pitch by scanning the rows of the loaded SoundsData.
 * One-shots borrow an AudioSource from the _audioSources stack, or create one, and wait in
 * returning_ until LateUpdate puts them back. Music started by type or clip shares one source made
 * on first use, while bg_audioSource, the scene's own music, is played and stopped separately.
 */
#include "game/audio_fx/SoundsController.h"

#include <cstdlib>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(SoundsController);

using Kestrelan::Tools::GlobalPrefs;

namespace {
// A one-shot source goes back on the stack this long after its clip has ended.
constexpr float kReturnSlack = 0.5f;
// What a fresh source starts at until the caller sets the real volume.
constexpr float kStartVolume = 0.5f;
}  // namespace

void SoundsController::Awake() {
    _instance = this;
    soundsData_ = engine::Resources::Load<SoundsData>(SoundsData::kResource);
    // Music follows the Sound setting too, not the Music one.
    const bool on = GlobalPrefs::Sound() == 1;
    backgroundMusic_ = on;
    soundEffects_ = on;
}

void SoundsController::OnDestroy() {
    // A newer controller may have taken over _instance in its Awake, and destroying an older one
    // must not clear that.
    if (_instance.Get() == this) _instance = nullptr;
}

// A cached controller that is gone or being destroyed is replaced by the first one found in the
// scenes. A failed search is not remembered, so each call made without a controller searches
// again.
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

void SoundsController::PlaySound(SoundType sound) {
    if (GlobalPrefs::Sound() == 0) return;
    SoundsController* controller = _soundController();
    if (!controller || !SoundEffects()) return;
    controller->PlaySoundEffect(sound);
}

void SoundsController::PlayMultiSound(SoundType sound) {
    if (SoundsController* controller = _soundController()) controller->PlayMultiSoundEffect(sound);
}

void SoundsController::PlayDelayedSound(SoundType sound, float delay) {
    if (SoundsController* controller = _soundController())
        controller->StartRoutine(controller->DelayedSound(sound, delay));
}

engine::Routine SoundsController::DelayedSound(SoundType sound, float delay) {
    // Clip, volume and the effects switch are looked up after the wait, so effects switched off
    // during the delay stay silent.
    co_await engine::WaitSeconds{delay};
    // The controller found now plays it, which is this one unless the scene changed.
    if (SoundsController* controller = _soundController()) controller->PlaySoundEffect(sound);
}

void SoundsController::PlayMusicSound(SoundType sound) {
    if (SoundsController* controller = _soundController()) controller->PlayMusic(sound);
}

void SoundsController::StopMusicSound(float fadeOutDuration) {
    if (SoundsController* controller = _soundController()) controller->StopMusic(fadeOutDuration);
}

// The effects flag changes even when no controller is found; the music flag belongs to a
// controller and needs one.
void SoundsController::SetGameSoundState(bool state) {
    soundEffects_ = state;
    if (SoundsController* controller = _soundController()) controller->backgroundMusic_ = state;
}

void SoundsController::PlaySoundEffect(SoundType sound) {
    engine::AudioClip* clip = GetSoundClip(sound);
    if (!clip) return;
    PlaySoundEffect(clip, GetSoundEffectVolume(sound), GetSoundEffectPitch(sound));
}

void SoundsController::PlaySoundEffect(SoundType sound, engine::AudioClip* clip) {
    PlaySoundEffect(clip, GetSoundEffectVolume(sound), GetSoundEffectPitch(sound));
}

void SoundsController::PlaySoundEffect(engine::AudioClip* clip, float volume, float pitch) {
    if (!SoundEffects()) return;
    if (!clip) {
        engine::Log::Error("AudioClip is null");
        return;
    }
    engine::AudioSource* source = GetAudioSource();
    source->clip = clip;
    source->volume = volume;
    source->pitch = pitch;
    source->Play();
    const float wait = clip->length + kReturnSlack;
    // While queued here the source is off the stack, so no other effect can take it. A 1.2 s clip
    // started at 10 s is due back at 11.7 s.
    returning_.push_back({engine::Ref<engine::AudioSource>(source), engine::Time::Now() + wait});
}

void SoundsController::LateUpdate() {
    // After the frame's routines, where a source's return used to be one.
    if (returning_.empty()) return;
    const double now = engine::Time::Now();
    std::size_t kept = 0;
    // Compacts the list in place, keeping its order: if the first and third of four entries are
    // due, the second moves to slot 0, the fourth to slot 1, and the list shrinks to 2. A source
    // destroyed while waiting is dropped from both lists.
    for (std::size_t i = 0; i < returning_.size(); ++i) {
        Returning& r = returning_[i];
        if (now >= r.at - 1e-9) {
            if (engine::AudioSource* s = r.source.Get()) {
                s->clip = nullptr;
                _audioSources.push_back(r.source);
            }
        } else {
            if (kept != i) returning_[kept] = std::move(r);
            ++kept;
        }
    }
    returning_.resize(kept);
}

void SoundsController::PlayMultiSoundEffect(SoundType sound) {
    // Volume and pitch come from the type's row in the single-clip table, or are 1 without one. A
    // null clip is logged as an error further down, whereas PlaySoundEffect(sound) returns
    // quietly.
    PlaySoundEffect(sound, GetMultiSoundClip(sound));
}

void SoundsController::PlayMusic(SoundType sound) {
    PlayMusic(GetSoundClip(sound), GetSoundEffectVolume(sound), 1, true);
}

void SoundsController::PlayMusic(SoundType sound, engine::AudioClip* clip) {
    PlayMusic(clip, GetSoundEffectVolume(sound), 1, true);
}

void SoundsController::PlayMusic(engine::AudioClip* clip, float volume, float pitch, bool loop) {
    if (!BackgroundMusic()) return;
    if (!clip) {
        engine::Log::Error("AudioClip is null");
        return;
    }
    engine::AudioSource* source = GetMusicAudioSource();
    // A fade begun by StopMusic may still be running on this source; left alive, it would pull the
    // new track's volume to 0 and then stop it.
    engine::Tweens::Kill(source);
    source->clip = clip;
    source->volume = volume;
    source->pitch = pitch;
    source->loop = loop;
    source->Play();
}

// Reads the reference directly, as GetMusicAudioSource would create a source just to stop it.
// SetTarget ties the fade to the source so that Tweens::Kill can find it, and the lambdas hold a
// Ref because the source may be destroyed before the fade ends.
void SoundsController::StopMusic(float fadeDuration) {
    engine::AudioSource* source = _musicAudioSource.Get();
    if (!source) return;
    engine::Ref<engine::AudioSource> ref(source);
    engine::Tweens::Kill(source);
    engine::Tweens::To([ref] { return ref ? ref->volume : 0.f; },
                       [ref](float v) {
                           if (engine::AudioSource* s = ref.Get()) s->volume = v;
                       },
                       0.f, fadeDuration)
        .SetTarget(source)
        .OnComplete([ref] {
            if (engine::AudioSource* s = ref.Get()) s->Stop();
        });
}

void SoundsController::PlayMusic() {
    // The scene's own music keeps to the Sound setting like every other sound, so a player who
    // switched sound off hears none after the next load.
    engine::AudioSource* source = bg_audioSource.Get();
    if (GlobalPrefs::Music() > 0 && BackgroundMusic() && source) source->Play();
}

void SoundsController::StopMusic() {
    if (engine::AudioSource* source = bg_audioSource.Get()) source->Stop();
}

// Only sets the flag that is checked when a sound starts; effects already playing run on.
void SoundsController::SetSoundState(bool state) {
    soundEffects_ = state;
}
void SoundsController::SetMusicState(bool state) {
    backgroundMusic_ = state;
}

engine::AudioClip* SoundsController::GetSoundClip(SoundType sound) {
    if (SoundsData* data = soundsData_.Get())
        for (const SoundEffect& row : data->m_SoundEffectArray)
            if (row.type == sound) return row.clip.Get();
    return nullptr;
}

float SoundsController::GetSoundEffectVolume(SoundType sound) {
    // A type without a row keeps volume 1, so a clip supplied by the caller can still be heard.
    float volume = 1;
    if (SoundsData* data = soundsData_.Get())
        for (const SoundEffect& row : data->m_SoundEffectArray)
            if (row.type == sound) volume = row.volume;
    return volume;
}

float SoundsController::GetSoundEffectPitch(SoundType sound) {
    float pitch = 1;
    if (SoundsData* data = soundsData_.Get())
        for (const SoundEffect& row : data->m_SoundEffectArray)
            if (row.type == sound) pitch = row.pitch;
    return pitch;
}

engine::AudioClip* SoundsController::GetMultiSoundClip(SoundType sound) {
    SoundsData* data = soundsData_.Get();
    if (!data) return nullptr;
    for (const MultiSoundEffect& row : data->m_MultiSoundEffectArray) {
        if (row.type != sound) continue;
        // A row without clips plays nothing.
        if (row.clip.empty()) return nullptr;
        // The empty check above also prevents a modulo by zero. With 3 clips, a random value of 7
        // picks index 1.
        return row.clip[static_cast<size_t>(std::rand()) % row.clip.size()].Get();
    }
    return nullptr;
}

// The stack holds only sources that have finished, so new ones are made just when all the others
// are still in use. The settings below are reset on every call because a reused source keeps those
// of its last sound.
engine::AudioSource* SoundsController::GetAudioSource() {
    engine::AudioSource* source = nullptr;
    while (!source && !_audioSources.empty()) {
        // A source destroyed meanwhile (by hand) is skipped, not reused.
        source = _audioSources.back().Get();
        _audioSources.pop_back();
    }
    if (!source) {
        engine::SceneObject* go =
            Owner()->GetScene()->CreateObject("OneShotAudio", &GetTransform());
        source = go->AddComponent<engine::AudioSource>();
        ++oneShotCount_;
    }
    source->volume = kStartVolume;
    source->playOnAwake = false;
    source->loop = false;
    return source;
}

engine::AudioSource* SoundsController::GetMusicAudioSource() {
    engine::AudioSource* source = _musicAudioSource.Get();
    if (!source) {
        engine::SceneObject* go = Owner()->GetScene()->CreateObject("BgmAudio", &GetTransform());
        source = go->AddComponent<engine::AudioSource>();
        _musicAudioSource = source;
    }
    source->volume = kStartVolume;
    source->playOnAwake = true;
    source->loop = true;
    return source;
}
