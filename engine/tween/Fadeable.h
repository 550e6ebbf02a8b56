#pragma once

namespace engine {

/// Anything with an opacity a fade tween can drive (pictures, texts, canvas groups, materials).
/// Implementers that are also engine Objects get their fades dropped safely when destroyed;
/// others must kill their tweens (Tweens::Kill) before they die.
class Fadeable {
public:
    virtual ~Fadeable() = default;
    /// Opacity, 0 (invisible) to 1 (opaque).
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
