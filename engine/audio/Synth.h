#pragma once
// A small sound synthesiser: a clip is the sum of layers, each an oscillator or noise source
// with a pitch sweep, an optional resonant filter with its own sweep, and an attack/decay
// envelope. Content writes the recipe inside an AudioClip asset:
//   {"type": "AudioClip", "fields": {"synth": {"seconds": 0.4, "layers": [
//       {"wave": "Noise", "filter": "LowPass", "cutoff": 3000, "cutoffEnd": 300,
//        "attack": 0.002, "decay": 0.2, "gain": 0.8}]}}}
#include <cstdint>
#include <vector>

#include "engine/reflect/Reflect.h"

namespace engine {

/// The longest clip a recipe may render, and the latest time inside it a layer may use.
inline constexpr double kMaxSynthSeconds = 60;

/// Sound source of one layer.
enum class SynthWave : int32_t { Sine, Square, Saw, Triangle, Noise, Crackle };
/// Filter of one layer.
enum class SynthFilter : int32_t { None, LowPass, HighPass, BandPass };

template <>
struct EnumNames<SynthWave> {
    static constexpr const char* names[] = {"Sine",     "Square", "Saw",
                                            "Triangle", "Noise",  "Crackle"};
};
template <>
struct EnumNames<SynthFilter> {
    static constexpr const char* names[] = {"None", "LowPass", "HighPass", "BandPass"};
};

/// One voice of a recipe; times in seconds, frequencies in hertz.
struct SynthLayer {
    SynthWave wave = SynthWave::Sine;
    /// Oscillator frequency at the layer's start, swept exponentially to `freqEnd` (0: no sweep).
    float freq = 440;
    float freqEnd = 0;
    /// Vibrato or engine wobble: frequency modulation depth (fraction of freq) and rate.
    float wobble = 0;
    float wobbleRate = 0;
    /// Amplitude modulation depth 0..1 and rate (tremolo, motor chop).
    float tremolo = 0;
    float tremoloRate = 0;
    /// Start inside the clip, and how long the layer sounds (0: to the clip's end).
    float delay = 0;
    float duration = 0;
    /// Envelope: linear attack to full, hold, then an exponential decay with this time constant
    /// (0: no decay, held to the end with a short release).
    float attack = 0.005f;
    float hold = 0;
    float decay = 0.2f;
    float gain = 0.5f;
    SynthFilter filter = SynthFilter::None;
    /// Filter cutoff, swept exponentially to `cutoffEnd` (0: no sweep), and its resonance.
    float cutoff = 2000;
    float cutoffEnd = 0;
    float resonance = 0.7f;
    /// Crackle: mean clicks per second.
    float density = 200;
    /// Soft saturation drive (1: none) for grit.
    float drive = 1;
    /// Repeats the layer this many times, `repeatGap` seconds apart (bubbles, chops, echoes).
    int repeats = 1;
    float repeatGap = 0.1f;
    /// Gain of each repeat relative to the one before.
    float repeatFade = 1;
    /// A sequence: one note per `repeatGap`, each in semitones above `freq` (below -90: a rest);
    /// replaces `repeats` when given.
    std::vector<float> notes;

    static void Reflect(Reflector<SynthLayer>& r);
};

/// A whole clip: its length, the seed of its noise and its layers.
struct SynthRecipe {
    float seconds = 0;
    uint32_t seed = 1;
    /// Tails that run past the end wrap round into the start, so the clip loops without a seam.
    bool loopable = false;
    /// Peak level of the finished clip (the mix is normalised to it; 0 keeps the raw sum).
    float peak = 0.9f;
    std::vector<SynthLayer> layers;

    static void Reflect(Reflector<SynthRecipe>& r);
};

/// Renders `recipe` as mono samples at `sampleRate`; deterministic for a given recipe.
std::vector<float> RenderSynth(const SynthRecipe& recipe, int sampleRate);

/// RenderSynth through a cache of finished clips keyed by the whole recipe, when the cache is on.
/// The game leaves it off (it renders each clip once, and a second copy would cost memory); the
/// tests turn it on, because every test's engine loads the same sounds again.
std::vector<float> RenderSynthCached(const SynthRecipe& recipe, int sampleRate);
void SetSynthCache(bool on);

}  // namespace engine
