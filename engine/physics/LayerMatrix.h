#pragma once
#include <array>
#include <cstdint>

namespace engine::physics {

/// Which of the 32 layers collide with which; symmetric, everything collides by default.
class LayerMatrix {
public:
    static constexpr uint32_t kLayerCount = 32;

    LayerMatrix() { masks_.fill(~0u); }
    /// Lets layers `a` and `b` collide or not (both directions).
    void SetCollides(uint32_t a, uint32_t b, bool collides) {
        if (a >= kLayerCount || b >= kLayerCount) return;
        if (collides) {
            masks_[a] |= 1u << b;
            masks_[b] |= 1u << a;
        } else {
            masks_[a] &= ~(1u << b);
            masks_[b] &= ~(1u << a);
        }
    }
    /// True when objects on layers `a` and `b` may touch.
    bool Collides(uint32_t a, uint32_t b) const {
        return a < kLayerCount && b < kLayerCount && (masks_[a] >> b & 1u) != 0;
    }
    /// The layers that `layer` collides with, one bit each.
    uint32_t Mask(uint32_t layer) const { return layer < kLayerCount ? masks_[layer] : 0u; }

private:
    std::array<uint32_t, kLayerCount> masks_{};
};

}  // namespace engine::physics
