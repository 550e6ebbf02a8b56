#pragma once
// Placeholder until the tween system lands: the engine advances it once per frame.
namespace engine {

class TweenManager {
public:
    /// Advances scaled tweens by `scaled` seconds and real-time tweens by `unscaled` seconds.
    void Advance(float scaled, float unscaled) { (void)scaled; (void)unscaled; }
};

}  // namespace engine
