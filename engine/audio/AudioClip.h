#pragma once
// A sound as content knows it: how long it lasts and which file holds its samples.
//   {"type": "AudioClip", "fields": {"length": 1.25, "file": "sounds/punch.wav"}}
#include <string>

#include "assets/DataAsset.h"
#include "reflect/Reflect.h"

namespace engine {

class AudioClip : public DataAsset {
    DATA_ASSET(AudioClip)
public:
    /// Duration in seconds at pitch 1.
    float length = 0;
    /// Sample file under the assets folder; empty for a silent clip.
    std::string file;

    static void Reflect(Reflector<AudioClip>& r) {
        r.Field("length", &AudioClip::length);
        r.Field("file", &AudioClip::file);
    }
};

}  // namespace engine
