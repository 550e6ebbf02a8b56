#pragma once
// A sound as content knows it: samples from a WAV or Ogg Vorbis file under assets/, or rendered
// at load from a synthesiser recipe (see audio/Synth.h):
//   {"type": "AudioClip", "fields": {"file": "sounds/punch.wav"}}
//   {"type": "AudioClip", "fields": {"synth": {"seconds": 0.3, "layers": [...]}}}
// A clip with neither is silent and lasts `length` seconds.
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/audio/Synth.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class AudioClip : public DataAsset {
    DATA_ASSET(AudioClip)
public:
    /// Duration in seconds at pitch 1 (set from the samples when there are any).
    float length = 0;
    /// Sample file (.wav, .ogg) under the assets folder; empty for a synthesised or silent clip.
    std::string file;
    /// Recipe rendered into the samples at load, when it has layers.
    SynthRecipe synth;

    static void Reflect(Reflector<AudioClip>& r) {
        r.Field("length", &AudioClip::length, FieldCheck::Between(0, 3600));
        r.Field("file", &AudioClip::file);
        r.Field("synth", &AudioClip::synth);
    }

    /// Renders the recipe or reads the file; the error names the file and the fault.
    std::string Loaded(const std::string& assetsRoot) override;

    /// Replaces the samples (mono, -1..1) and sets `length` from them.
    void SetSamples(std::vector<float> samples, int sampleRate);
    /// Mono samples; empty for a silent clip.
    const std::vector<float>& Samples() const { return samples_; }
    int SampleRate() const { return sampleRate_; }

private:
    std::vector<float> samples_;
    int sampleRate_ = 48000;
};

}  // namespace engine
