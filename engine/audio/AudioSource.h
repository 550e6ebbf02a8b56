#pragma once
// Plays one clip at a time from its object's position. There is no audio device yet: playback
// is only tracked (scaled game time moves the play position on) so that code can ask whether a
// sound is still playing; the mixer will read the same state.
#include "audio/AudioClip.h"
#include "reflect/Reflect.h"
#include "scene/Component.h"

namespace engine {

class AudioSource : public Component {
    COMPONENT(AudioSource)
public:
    Ref<AudioClip> clip;
    /// 0 (silent) to 1; the global AudioListener volume applies on top.
    float volume = 1;
    /// Playback speed: 2 plays a clip in half its length; 0 holds it.
    float pitch = 1;
    /// -1 full left, 0 centre, 1 full right.
    float panStereo = 0;
    bool loop = false;
    /// Starts playing `clip` when the source is enabled.
    bool playOnAwake = false;

    static void Reflect(Reflector<AudioSource>& r);

    /// Plays `clip` from its start; nothing happens without a clip or while disabled.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Seconds into the clip.
    float PlaybackTime() const { return position_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool playing_ = false;
    float position_ = 0;
};

}  // namespace engine
