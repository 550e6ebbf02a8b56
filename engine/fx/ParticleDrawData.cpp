/*
 * Turns live particles into triangles facing the camera. Build makes one pass over the systems:
 * additive particles become quads at once, while the others are noted with their depth, sorted,
 * and turned into quads in a second pass. The noted indices point into the systems' own particle
 * lists, so those must not change until Build returns.
 */
#include "engine/fx/ParticleDrawData.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/ParticleSystem.h"

namespace engine {

void PushParticleQuad(std::vector<ParticleVertex>& out, Vec3 c, Vec3 right, Vec3 up, float size,
                      float spin, Color col) {
    const float h = size * 0.5f;
    const float cs = std::cos(spin) * h, sn = std::sin(spin) * h;
    // The quad's own axes, turned by the particle's spin about the view direction.
    const Vec3 ax = right * cs + up * sn;
    // With size 2 and no spin the corners lie one unit along right and up from the centre. A
    // quarter turn makes `ax` point up and `ay` point left.
    const Vec3 ay = up * cs - right * sn;
    const Vec3 p00 = c - ax - ay, p10 = c + ax - ay, p11 = c + ax + ay, p01 = c - ax + ay;
    auto v = [&](Vec3 p, float u, float w) {
        out.push_back({p.x, p.y, p.z, u, w, col.r, col.g, col.b, col.a});
    };
    v(p00, 0, 0);
    v(p10, 1, 0);
    v(p11, 1, 1);
    v(p00, 0, 0);
    v(p11, 1, 1);
    v(p01, 0, 1);
}

void ParticleDrawData::Build(const std::vector<ParticleSystem*>& systems, Vec3 cameraPosition,
                             Quat cameraRotation) {
    alpha.clear();
    additive.clear();
    order_.clear();
    const Vec3 right = cameraRotation * Vec3::Right();
    const Vec3 up = cameraRotation * Vec3::Up();
    const Vec3 forward = cameraRotation * Vec3::Forward();
    for (uint32_t s = 0; s < systems.size(); ++s) {
        const ParticleSystem& ps = *systems[s];
        const std::vector<Particle>& list = ps.Particles();
        if (ps.additive) {
            for (const Particle& p : list) {
                const Color c = ps.ColorOf(p);
                // Particles this faint add no vertices, so they are missing from ParticleCount
                // too.
                if (c.a <= 0.004f) continue;
                PushParticleQuad(additive, ps.WorldPosition(p), right, up, ps.SizeOf(p), p.spin, c);
            }
        } else {
            // Depth is measured along the view direction, not as straight distance. Particles of
            // all systems share one list, so overlapping effects interleave correctly.
            for (uint32_t i = 0; i < list.size(); ++i)
                order_.push_back({Dot(ps.WorldPosition(list[i]) - cameraPosition, forward), s, i});
        }
    }
    // Farthest first, so nearer smoke and blood cover what is behind them.
    std::sort(order_.begin(), order_.end(),
              [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    // The particle is looked up again by its indices, which keeps the sorted records small.
    for (const Sorted& o : order_) {
        const ParticleSystem& ps = *systems[o.system];
        const Particle& p = ps.Particles()[o.index];
        const Color c = ps.ColorOf(p);
        if (c.a <= 0.004f) continue;
        PushParticleQuad(alpha, ps.WorldPosition(p), right, up, ps.SizeOf(p), p.spin, c);
    }
}

}  // namespace engine
