/*
 * Fills a clip's samples at load: synth layers take precedence over a sample file, both routes end
 * in SetSamples, and a clip with neither keeps its authored `length`. An empty string means
 * success.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/Ogg.h"
#include "engine/audio/Wav.h"

namespace engine {

REGISTER_DATA_ASSET(AudioClip);

std::string AudioClip::Loaded(const std::string& assetsRoot) {
    if (!synth.layers.empty()) {
        // Written as a negation so that NaN is refused too.
        if (!(synth.seconds > 0))
            return "/fields/synth/seconds: expected the clip's length in seconds (above 0) for its "
                   "layers";
        SetSamples(RenderSynthCached(synth, AudioMixer::kSampleRate), AudioMixer::kSampleRate);
        return {};
    }
    if (file.empty()) return {};
    const std::filesystem::path path = std::filesystem::path(assetsRoot) / file;
    auto pcm = path.extension() == ".ogg" ? ReadOgg(path.string()) : ReadWav(path.string());
    if (!pcm) return pcm.error();
    SetSamples(std::move(pcm.value().samples), pcm.value().sampleRate);
    return {};
}

void AudioClip::SetSamples(std::vector<float> samples, int sampleRate) {
    samples_ = std::move(samples);
    sampleRate_ = sampleRate > 0 ? sampleRate : AudioMixer::kSampleRate;
    // 72000 samples at 48000 give 1.5 s; the fallback rate above keeps the divisor positive.
    length = static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
}

}  // namespace engine
