#pragma once
// RIFF WAVE files: reading 8/16/24/32-bit PCM and 32-bit float (mixed down to mono), writing
// 16-bit PCM mono.
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

/// Mono samples -1..1 at a sample rate.
struct PcmSound {
    std::vector<float> samples;
    int sampleRate = 0;
};

/// Reads a WAV file; the error names the file and what is wrong with it.
Result<PcmSound> ReadWav(const std::string& path);
/// Decodes WAV bytes; `what` names the source in errors.
Result<PcmSound> DecodeWav(const std::vector<unsigned char>& bytes, const std::string& what);
/// Writes `sound` as 16-bit PCM mono (samples beyond -1..1 are clamped).
Result<void> WriteWav(const std::string& path, const PcmSound& sound);

}  // namespace engine
