/*
 * Rebuilds the draw lists of one decoded replay frame. The lists are emptied first, then each
 * recorded item is placed by PlacePrimitive and copied over with its look. Particles become
 * camera-facing quads in two lists, and the alpha list is sorted by distance. The result points at
 * the caller's particle buffers, so these must outlive its use.
 */
#include "app/replay/ReplayDraws.h"

#include <algorithm>

namespace desktop {

const FrameDraws& ReplayFrameDraws(const engine::ReplayReader& reader, engine::Vec3 cameraPosition,
                                   engine::Quat cameraRotation, engine::ParticleDrawData& particles,
                                   FrameDraws& out) {
    out.items.clear();
    out.lines.clear();
    for (const engine::ReplayItem& it : reader.Items()) {
        const PrimitivePlacement p =
            PlacePrimitive(it.pose.position, it.pose.rotation, it.scale, it.look.mesh, it.look.size,
                           it.look.offset, it.look.localRotation);
        DrawItem item;
        item.mesh = it.look.mesh;
        item.capsuleHeight = p.capsuleHeight;
        item.model = p.model;
        item.color = it.look.color;
        item.smoothness = it.look.smoothness;
        item.castShadows = it.look.castShadows;
        item.ground = it.look.ground;
        item.pattern = it.look.pattern;
        out.items.push_back(item);
    }
    particles.alpha.clear();
    particles.additive.clear();
    const engine::Vec3 right = cameraRotation * engine::Vec3::Right();
    const engine::Vec3 up = cameraRotation * engine::Vec3::Up();
    // Fully transparent particles add no quad. Colour bytes become 0..1 floats, so 51 gives 0.2.
    for (const engine::ReplayParticle& p : reader.Particles())
        if (p.rgba[3] > 0)
            PushParticleQuad(
                p.additive ? particles.additive : particles.alpha, p.position, right, up, p.size, 0,
                {p.rgba[0] / 255.f, p.rgba[1] / 255.f, p.rgba[2] / 255.f, p.rgba[3] / 255.f});
    // Alpha-blended ones back to front: quads are six vertices, sorted as blocks.
    const engine::Vec3 forward = cameraRotation * engine::Vec3::Forward();
    auto& a = particles.alpha;
    // Only the alpha list needs an order: additive light sums to the same result in any order.
    const size_t n = a.size() / 6;
    for (size_t i = 1; i < n; ++i)  // insertion sort on blocks: few particles, no allocation
        for (size_t j = i; j > 0; --j) {
            // Distance along the view direction, read from the same corner of each quad. Depths 3,
            // 9, 5 become 9, 3, 5 and then 9, 5, 3; equal depths stop the inner loop and keep
            // their order.
            auto depth = [&](size_t q) {
                const engine::ParticleVertex& v = a[q * 6 + 1];
                return engine::Dot(engine::Vec3{v.x, v.y, v.z} - cameraPosition, forward);
            };
            if (depth(j - 1) >= depth(j)) break;
            std::swap_ranges(a.begin() + static_cast<long>((j - 1) * 6),
                             a.begin() + static_cast<long>(j * 6),
                             a.begin() + static_cast<long>(j * 6));
        }
    out.particles = &particles;
    return out;
}

}  // namespace desktop
