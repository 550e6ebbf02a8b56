#pragma once
// --dump-sounds: every sound clip of the catalogue (and the other clips under assets/sounds,
// the music among them) written as 16-bit PCM WAV files, so a person can listen to them.
#include <string>

/// Writes the clips into `folder` (made when missing), one line per file; the exit code.
int DumpSounds(const std::string& folder);
