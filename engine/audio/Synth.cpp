/*
 * Turns a synth recipe into mono samples. RenderSynth adds each layer, once per repeat or note,
 * into one shared buffer through RenderLayer, which runs source, filter, drive and envelope sample
 * by sample; the sum is then scaled to the recipe's peak. Noise comes from generators seeded by
 * the recipe, so the same recipe and rate give the same samples, which is what lets
 * RenderSynthCached reuse finished clips. The cache is a single mutex-guarded object, off until
 * SetSynthCache turns it on.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

#include "engine/reflect/FieldCodec.h"

namespace engine {

namespace {
// What a recipe may ask for: times inside a clip, audible frequencies up to the mixer's Nyquist
// limit, modulation rates, depths as fractions. Beyond these a recipe renders nothing sensible
// (or, with a negative delay, wrote outside its clip).
constexpr FieldCheck kSynthTime = FieldCheck::Between(0, kMaxSynthSeconds);
constexpr FieldCheck kSynthHertz = FieldCheck::Between(0, 24000);
constexpr FieldCheck kSynthRate = FieldCheck::Between(0, 1000);
constexpr FieldCheck kSynthFraction = FieldCheck::Between(0, 1);
}  // namespace

// These fields also feed the cache key through FieldCodec, so a field that changes the sound but
// is not listed here would let two different recipes share one cached clip.
void SynthLayer::Reflect(Reflector<SynthLayer>& r) {
    r.Field("wave", &SynthLayer::wave);
    r.Field("freq", &SynthLayer::freq, kSynthHertz);
    r.Field("freqEnd", &SynthLayer::freqEnd, kSynthHertz);
    r.Field("wobble", &SynthLayer::wobble, kSynthFraction);
    r.Field("wobbleRate", &SynthLayer::wobbleRate, kSynthRate);
    r.Field("tremolo", &SynthLayer::tremolo, kSynthFraction);
    r.Field("tremoloRate", &SynthLayer::tremoloRate, kSynthRate);
    r.Field("delay", &SynthLayer::delay, kSynthTime);
    r.Field("duration", &SynthLayer::duration, kSynthTime);
    r.Field("attack", &SynthLayer::attack, kSynthTime);
    r.Field("hold", &SynthLayer::hold, kSynthTime);
    r.Field("decay", &SynthLayer::decay, kSynthTime);
    r.Field("gain", &SynthLayer::gain, FieldCheck::Between(0, 10));
    r.Field("filter", &SynthLayer::filter);
    r.Field("cutoff", &SynthLayer::cutoff, kSynthHertz);
    r.Field("cutoffEnd", &SynthLayer::cutoffEnd, kSynthHertz);
    r.Field("resonance", &SynthLayer::resonance, FieldCheck::Between(0, 100));
    r.Field("density", &SynthLayer::density, FieldCheck::Between(0, 48000));
    r.Field("drive", &SynthLayer::drive, FieldCheck::Between(1, 100));
    r.Field("repeats", &SynthLayer::repeats, FieldCheck::Between(1, 1000));
    r.Field("repeatGap", &SynthLayer::repeatGap, FieldCheck::Positive(kMaxSynthSeconds));
    r.Field("repeatFade", &SynthLayer::repeatFade, FieldCheck::Between(0, 10));
    // Semitones above freq; below -90 is a rest.
    r.Field("notes", &SynthLayer::notes, FieldCheck::Between(-100, 100));
}

void SynthRecipe::Reflect(Reflector<SynthRecipe>& r) {
    r.Field("seconds", &SynthRecipe::seconds, FieldCheck::Positive(kMaxSynthSeconds));
    r.Field("seed", &SynthRecipe::seed);
    r.Field("loopable", &SynthRecipe::loopable);
    r.Field("peak", &SynthRecipe::peak, FieldCheck::Between(0, 1));
    r.Field("layers", &SynthRecipe::layers);
}

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// Every layer ends with this fade so no layer stops on a click.
constexpr float kNoteRelease = 0.004f;
// Crossfade of a looping clip's seam.
constexpr float kLoopOverlap = 0.05f;

// Xorshift generator. A zero state would stay zero for ever, so whoever seeds it must avoid 0.
// Dividing by 2^31 and subtracting 1 maps the 32-bit state to the range -1..1.
struct Rng {
    uint32_t s;
    float Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.f - 1.f;
    }
};

// Topology-preserving state-variable filter: stable under fast cutoff sweeps.
struct Svf {
    // The filter's memory from one sample to the next; it must persist across a whole note.
    float ic1 = 0, ic2 = 0;
    float Run(float x, SynthFilter mode, float cutoff, float q, int rate) {
        // tan() runs off to infinity at half the sample rate, so the cutoff stops at 0.45 of it:
        // 21600 Hz at 48000.
        const float fc = std::clamp(cutoff, 10.f, 0.45f * static_cast<float>(rate));
        const float g = std::tan(std::numbers::pi_v<float> * fc / static_cast<float>(rate));
        const float k = 1.f / std::max(q, 0.05f);
        const float a1 = 1.f / (1.f + g * (g + k));
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + g * a1 * v3;
        const float v2 = ic2 + g * v1;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (mode) {
            case SynthFilter::LowPass:
                return v2;
            case SynthFilter::HighPass:
                // High-pass is what is left of the input once the band-pass and low-pass parts are
                // taken out.
                return x - k * v1 - v2;
            case SynthFilter::BandPass:
                return v1;
            case SynthFilter::None:
                break;
        }
        return x;
    }
};

// Equal steps of `u` (0..1) multiply the value by equal ratios: 3000 to 300 passes about 949 at u
// = 0.5. A ratio needs both ends above zero; otherwise the value holds at `from`.
float Sweep(float from, float to, float u) {
    if (to <= 0 || from <= 0) return from;
    return from * std::pow(to / from, u);
}

// Adds one sounding of a layer to `mix`, beginning `start` seconds in. Oscillator phase and filter
// state start afresh on each call, while `rng` carries on from the caller, so repeated noise is
// not a copy of the repeat before.
void RenderLayer(const SynthLayer& L, float start, float semitones, float level, Rng& rng,
                 std::vector<float>& mix, int rate, bool wrap) {
    const float clipSeconds = static_cast<float>(mix.size()) / static_cast<float>(rate);
    // A layer that sounds to the end of a loop runs on past it and fades out over the start
    // while its head fades in, so the seam is a crossfade rather than a dip.
    const bool seamless = wrap && L.duration <= 0;
    const float release = seamless ? kLoopOverlap : kNoteRelease;
    const float attack = seamless ? std::max(L.attack, kLoopOverlap) : L.attack;
    // For a 1 s loop with no delay this is 1.05 s: the last 0.05 s wraps onto the clip's start,
    // under the fading-in head.
    const float len =
        L.duration > 0 ? L.duration : clipSeconds - start + (seamless ? kLoopOverlap : 0);
    // Content out of these bounds is refused at load; a direct caller still never writes outside
    // the clip or overflows a sample index.
    if (!(len > 0) || !(start >= 0) || start > 2 * clipSeconds + 1) return;
    const int first = static_cast<int>(std::lround(start * static_cast<float>(rate)));
    const int count =
        static_cast<int>(std::min(len, 2 * clipSeconds + 1) * static_cast<float>(rate));
    const float noteMul = std::pow(2.f, semitones / 12.f);
    // tanh(drive) is what a full-scale input becomes, so dividing by it brings that input back to
    // 1 at every drive setting.
    const float driveNorm = L.drive > 1 ? std::tanh(L.drive) : 1.f;
    Svf svf;
    float phase = 0;
    float crackle = 0;
    const int n = static_cast<int>(mix.size());
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (at >= n && !wrap) break;
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float u = t / len;
        float f = Sweep(L.freq, L.freqEnd, u) * noteMul;
        if (L.wobble > 0) f *= 1 + L.wobble * std::sin(kTwoPi * L.wobbleRate * t);
        // Phase counts cycles and is accumulated, so a changing frequency bends the pitch without
        // a jump in the waveform. Only the fraction is kept, which preserves float precision over
        // long layers.
        phase += f / static_cast<float>(rate);
        phase -= std::floor(phase);
        float x = 0;
        switch (L.wave) {
            case SynthWave::Sine:
                x = std::sin(kTwoPi * phase);
                break;
            case SynthWave::Square:
                x = phase < 0.5f ? 1.f : -1.f;
                break;
            case SynthWave::Saw:
                x = 2 * phase - 1;
                break;
            case SynthWave::Triangle:
                x = 4 * std::fabs(phase - 0.5f) - 1;
                break;
            case SynthWave::Noise:
                x = rng.Next();
                break;
            case SynthWave::Crackle: {
                // Sparse clicks of random size, each ringing down fast: splinters, sparks.
                const float chance = L.density / static_cast<float>(rate);
                // The draw is mapped to 0..1 and compared with the chance per sample: density 200
                // at 48000 is about 0.0042, so roughly 200 clicks a second. Between clicks the
                // value shrinks by a tenth per sample.
                if ((rng.Next() * 0.5f + 0.5f) < chance)
                    crackle = rng.Next();
                else
                    crackle *= 0.9f;
                x = crackle;
                break;
            }
        }
        if (L.filter != SynthFilter::None)
            x = svf.Run(x, L.filter, Sweep(L.cutoff, L.cutoffEnd, u), L.resonance, rate);
        float env;
        // With an attack of 0 this test is never true, so the division is not reached.
        if (t < attack)
            env = t / attack;
        else if (t < attack + L.hold || L.decay <= 0)
            env = 1;
        else
            env = std::exp(-(t - attack - L.hold) / L.decay);
        const float left = len - t;
        // The release multiplies whatever the envelope has reached, so it also closes a layer that
        // is held or still decaying.
        if (left < release) env *= left / release;
        // Tremolo only takes level away: a depth of 0.5 moves the factor between 1 and 0.5.
        if (L.tremolo > 0) env *= 1 - L.tremolo * 0.5f * (1 + std::sin(kTwoPi * L.tremoloRate * t));
        if (L.drive > 1) x = std::tanh(x * L.drive) / driveNorm;
        // The modulo matters only for wrapped clips; otherwise the loop has already stopped at
        // `n`.
        mix[static_cast<size_t>(at % n)] += x * env * level;
    }
}

}  // namespace

std::vector<float> RenderSynth(const SynthRecipe& recipe, int sampleRate) {
    const float wanted = recipe.seconds * static_cast<float>(sampleRate);
    // A NaN length, less than one sample or more than four times kMaxSynthSeconds gives a single
    // sample, so the buffer is never empty and RenderLayer's modulo has a valid divisor.
    const int n = wanted >= 1 && wanted <= static_cast<float>(kMaxSynthSeconds * 4 * sampleRate)
                      ? static_cast<int>(wanted)
                      : 1;
    std::vector<float> mix(static_cast<size_t>(n), 0.f);
    uint32_t seed = recipe.seed ? recipe.seed : 1;
    for (const SynthLayer& layer : recipe.layers) {
        // Each layer gets its own generator from a running seed, so its noise does not depend on
        // how many numbers earlier layers drew.
        Rng rng{seed = seed * 1664525u + 1013904223u};
        if (rng.s == 0) rng.s = 1;
        const bool sequence = !layer.notes.empty();
        const int steps =
            sequence ? static_cast<int>(layer.notes.size()) : std::max(1, layer.repeats);
        float level = layer.gain;
        for (int r = 0; r < steps; ++r) {
            const float note = sequence ? layer.notes[static_cast<size_t>(r)] : 0.f;
            // A rest still takes its slot in time, and the fade below still applies: with
            // repeatFade 0.5, the note after a rest plays at a quarter of the level of the note
            // before it.
            if (note > -90)
                RenderLayer(layer, layer.delay + static_cast<float>(r) * layer.repeatGap, note,
                            level, rng, mix, sampleRate, recipe.loopable);
            level *= layer.repeatFade;
        }
    }
    if (recipe.peak > 0) {
        float top = 0;
        for (float s : mix) top = std::max(top, std::fabs(s));
        // A silent mix is left alone, since dividing by a peak near zero would blow it up.
        if (top > 1e-6f)
            for (float& s : mix) s *= recipe.peak / top;
    }
    return mix;
}

namespace {
// `samples` is the total size of all vectors in `clips`; the two must change together under
// `mutex`.
struct SynthCache {
    std::mutex mutex;
    bool on = false;
    size_t samples = 0;
    std::map<std::string, std::vector<float>> clips;
};
SynthCache& TheSynthCache() {
    static SynthCache cache;
    return cache;
}
// Past this many samples (about 200 MB) the cache starts again.
constexpr size_t kMaxCachedSamples = size_t{50} << 20;
}  // namespace

void SetSynthCache(bool on) {
    SynthCache& cache = TheSynthCache();
    std::lock_guard lock(cache.mutex);
    cache.on = on;
    if (!on) {
        cache.clips.clear();
        cache.samples = 0;
    }
}

std::vector<float> RenderSynthCached(const SynthRecipe& recipe, int sampleRate) {
    SynthCache& cache = TheSynthCache();
    {
        // The lock is held only for the check and the lookup, not while rendering, so a slow
        // render does not hold up other threads.
        std::lock_guard lock(cache.mutex);
        if (!cache.on) return RenderSynth(recipe, sampleRate);
    }
    // The whole recipe as its reflected fields (floats written so they read back exactly).
    const std::string key =
        std::to_string(sampleRate) + FieldCodec<SynthRecipe>::Write(recipe).dump();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.clips.find(key); it != cache.clips.end()) return it->second;
    }
    std::vector<float> clip = RenderSynth(recipe, sampleRate);
    std::lock_guard lock(cache.mutex);
    // The cache is emptied whole rather than clip by clip; callers hold their own copies, so
    // nothing they use is lost.
    if (cache.samples + clip.size() > kMaxCachedSamples) {
        cache.clips.clear();
        cache.samples = 0;
    }
    // Two threads may miss on the same key and both render it. The first insert wins, and only
    // that one is added to the count.
    if (cache.clips.emplace(key, clip).second) cache.samples += clip.size();
    return clip;
}

}  // namespace engine
