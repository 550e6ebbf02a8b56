#pragma once
// The engine's mixer: every playing AudioSource is a voice, read at its pitch (linear
// resampling), scaled by its volume and the listener volume, summed in stereo and passed through
// a hard limiter so that many loud sounds at once duck together instead of clipping. The engine
// renders the frame's worth of output once per frame, after everything else has run, into the
// attached device (none: the null device). Main thread only; rendering never allocates.
#include <vector>

namespace engine {

class AudioClip;
class AudioDevice;
class AudioSource;

class AudioMixer {
public:
    /// Output rate of the mix and of synthesised clips.
    static constexpr int kSampleRate = 48000;
    /// The limiter's ceiling: no output sample goes beyond it.
    static constexpr float kCeiling = 0.95f;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Output target; null drops the samples. The device must outlive the mixer or be unset.
    void SetDevice(AudioDevice* device) { device_ = device; }
    AudioDevice* Device() const { return device_; }

    /// Global volume on top of every source (0 silent, 1 full).
    float ListenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);

    /// Renders `realSeconds` of output; voices move on by `timeScale` times that, so paused
    /// game time holds every sound.
    void Advance(double realSeconds, float timeScale);
    /// Mixes `frames` stereo frames into `out`, moving voices on (the core of Advance; benches).
    void Render(float* out, int frames, float timeScale);

    /// Playing sources right now.
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    /// The limiter's current gain (1 when nothing is loud).
    float LimiterGain() const { return limiterGain_; }

    /// Told of every source that starts playing (the replay recorder); null for none.
    using StartHook = void (*)(void* context, const AudioSource& source);
    void SetStartHook(StartHook hook, void* context) {
        startHook_ = hook;
        startContext_ = context;
    }
    /// Called by AudioSource as it starts playing.
    void Started(const AudioSource& source) {
        if (startHook_) startHook_(startContext_, source);
    }

    /// Plays `clip` once from its start with no source behind it (a replay's recorded sounds,
    /// mixed live or offline into a video); past kMaxShots at once the newest is not started.
    /// The clip must outlive its voice (Clear drops every one).
    void PlayShot(const AudioClip* clip, float volume, float pitch, float pan);
    /// Drops every voice started by PlayShot.
    void ClearShots() { shots_.clear(); }
    int ShotCount() const { return static_cast<int>(shots_.size()); }
    static constexpr int kMaxShots = 64;

    // Called by AudioSource as it starts and stops.
    void AddVoice(AudioSource* source);
    void RemoveVoice(AudioSource* source);

private:
    static constexpr int kBlock = 512;
    struct Shot {
        const AudioClip* clip;
        double position;  // seconds into the clip
        float pitch, left, right;
    };
    std::vector<AudioSource*> voices_;
    std::vector<Shot> shots_;
    std::vector<float> block_;
    AudioDevice* device_ = nullptr;
    float listenerVolume_ = 1;
    float limiterGain_ = 1;
    int holdFrames_ = 0;
    double pendingFrames_ = 0;
    StartHook startHook_ = nullptr;
    void* startContext_ = nullptr;
};

}  // namespace engine
