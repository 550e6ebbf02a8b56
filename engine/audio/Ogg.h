#pragma once
// Ogg Vorbis files, decoded whole (through stb_vorbis) and mixed down to mono.
#include <string>

#include "engine/audio/Wav.h"

namespace engine {

/// Reads an Ogg Vorbis file; the error names the file and what is wrong with it.
Result<PcmSound> ReadOgg(const std::string& path);

}  // namespace engine
