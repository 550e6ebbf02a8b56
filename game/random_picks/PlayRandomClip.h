#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

namespace Kestrelan::Tools {

/// Plays one of its clips, picked at random, when it starts (and whenever Play is called).
class PlayRandomClip : public engine::Component {
    COMPONENT(PlayRandomClip)
public:
    std::vector<engine::Ref<engine::AudioClip>> clips;
    engine::Ref<engine::AudioSource> audioSource;
    bool playOnStart = true;

    static void Reflect(engine::Reflector<PlayRandomClip>& r);

    /// Plays one clip drawn uniformly from all of them.
    void Play();
    void Start() override;
};

}  // namespace Kestrelan::Tools
