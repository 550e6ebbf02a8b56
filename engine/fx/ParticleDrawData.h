#pragma once
// What a renderer needs to draw the live particles: camera-facing quads (two triangles each)
// in two lists, alpha-blended ones sorted back to front and additive ones in any order (adding
// light does not depend on order). Rebuilt every frame into the same storage, so once it has
// grown to the largest frame it allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class ParticleSystem;

/// One corner of a particle quad; u, v run 0..1 over the quad.
struct ParticleVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

/// Appends the six vertices of a quad of `size` centred on `c`, facing along the camera's
/// `right` and `up`, turned by `spin` radians about the view direction.
void PushParticleQuad(std::vector<ParticleVertex>& out, Vec3 c, Vec3 right, Vec3 up, float size,
                      float spin, Color col);

class ParticleDrawData {
public:
    /// Six vertices per particle.
    std::vector<ParticleVertex> alpha;
    std::vector<ParticleVertex> additive;

    /// Fills both lists from `systems` as seen from a camera at `cameraPosition` turned by
    /// `cameraRotation`.
    void Build(const std::vector<ParticleSystem*>& systems, Vec3 cameraPosition,
               Quat cameraRotation);
    int ParticleCount() const { return static_cast<int>((alpha.size() + additive.size()) / 6); }

private:
    struct Sorted {
        float depth;
        uint32_t system;
        uint32_t index;
    };
    std::vector<Sorted> order_;
};

}  // namespace engine
