#pragma once
// Plays one clip at a time; while it plays it is a voice of the engine's mixer, which moves its
// play position on in game time (a paused game holds every sound) at its pitch.
#include "engine/audio/AudioClip.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
    COMPONENT(AudioSource)
public:
    Ref<AudioClip> clip;
    /// 0 (silent) to 1; the global AudioListener volume applies on top.
    float volume = 1;
    /// Playback speed: 2 plays a clip in half its length (an octave up); 0 holds it.
    float pitch = 1;
    /// -1 full left, 0 centre, 1 full right.
    float panStereo = 0;
    bool loop = false;
    /// Starts playing `clip` when the source is enabled.
    bool playOnAwake = false;

    static void Reflect(Reflector<AudioSource>& r);

    ~AudioSource() override;

    /// Plays `clip` from its start; nothing happens without a clip or while disabled.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Seconds into the clip.
    float PlaybackTime() const { return static_cast<float>(position_); }

    void OnEnable() override;
    void OnDisable() override;

    /// Adds `frames` stereo frames of this voice into `out`, moving on `step` clip seconds per
    /// frame at pitch 1; false once a clip without looping has ended (called by the mixer).
    bool MixInto(float* out, int frames, double step, float listenerVolume);
    /// The mixer dropped this voice.
    void VoiceEnded() {
        playing_ = false;
        position_ = 0;
        registered_ = false;
    }

private:
    void Unregister();

    bool playing_ = false;
    bool registered_ = false;
    double position_ = 0;
};

}  // namespace engine
