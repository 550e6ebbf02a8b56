/*
 * Decodes a whole Ogg Vorbis file with stb_vorbis and averages its channels into mono floats.
 */
#include "engine/audio/Ogg.h"

#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {

Result<PcmSound> ReadOgg(const std::string& path) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    // stb_vorbis allocates `data` with malloc and hands it over, so both returns below free it
    // first; a negative count means failure.
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &data);
    if (frames < 0 || !data || channels < 1) {
        std::free(data);
        return Result<PcmSound>::Fail(path +
                                      ": cannot be read as Ogg Vorbis (missing or damaged file)");
    }
    PcmSound out;
    out.sampleRate = rate;
    out.samples.resize(static_cast<size_t>(frames));
    for (size_t f = 0; f < out.samples.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += static_cast<float>(
                data[f * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
        // Averages the channels and scales 16-bit values to -1..1: a stereo frame of 16384 and 0
        // gives 16384 / 65536 = 0.25.
        out.samples[f] = sum / (32768.f * static_cast<float>(channels));
    }
    std::free(data);
    return Result<PcmSound>::Ok(std::move(out));
}

}  // namespace engine
