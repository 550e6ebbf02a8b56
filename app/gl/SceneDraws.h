#pragma once
// What the 3D pass draws this frame, read from the scenes' render components: one item per
// mesh renderer and per skinned part, already placed in the world.
#include <string_view>
#include <vector>

#include "app/gl/Mat4.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class ParticleDrawData;
class SceneManager;
class SceneObject;
}  // namespace engine

namespace desktop {

/// A primitive at its place in the world with its surface look.
struct DrawItem {
    engine::PrimitiveMesh mesh = engine::PrimitiveMesh::Box;
    /// Capsules only: total height in diameters (the renderer keeps one mesh per proportion).
    float capsuleHeight = 1;
    Mat4 model;
    engine::Color color = engine::Color::White();
    float smoothness = 0.2f;
    bool castShadows = true;
    /// A surface tagged "Ground": drawn with the floor's tile pattern.
    bool ground = false;
    /// The material's generated pattern (PatternForTexture).
    int pattern = 0;
    /// The parts of one skinned renderer (one ragdoll) share a number; -1 for everything else.
    int group = -1;
    /// A joint filler (AppendJointFillers): small, drawn with the coarsest round mesh.
    bool filler = false;
};

/// A soft dark disc on whatever lies under a body (the themed look's contact shadow).
struct ContactShadow {
    engine::Vec3 centre;  // on the surface below
    float radius = 0.5f;
    float strength = 0.5f;  // 0..1, fading as the body rises
};

/// How dark a body's contact shadow is when its lowest point is `height` metres above the
/// surface under it: darkest touching, gone from `fadeHeight`.
float ContactShadowStrength(float height, float fadeHeight = 1.5f);

/// Spheres that round off the joints of one group's parts: where the ends of two of its round
/// parts meet (closer than their radii), a sphere as wide as the thinner one, in its colour.
/// Appended to `out`.
void AppendJointFillers(const DrawItem* parts, size_t count, std::vector<DrawItem>& out);

/// The pattern the renderer generates for a material's texture name: 1 "stripes", 2 "dots",
/// 3 "checks"; 0 (plain) for anything else.
int PatternForTexture(std::string_view texture);

/// A line renderer's points in the world with its widths and colour.
struct LineDraw {
    std::vector<engine::Vec3> points;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    engine::Color color = engine::Color::White();
};

/// Everything the 3D pass draws in one frame.
struct FrameDraws {
    std::vector<DrawItem> items;
    std::vector<LineDraw> lines;
    /// Particles to draw instead of the live particle systems' (a replay's); null for the live.
    const engine::ParticleDrawData* particles = nullptr;
    /// Under each skinned body, when `contactShadowsWanted` (the themed look).
    std::vector<ContactShadow> contactShadows;
    bool contactShadowsWanted = true;
};

/// Where a primitive goes: the model matrix of the unit mesh and, for capsules, the proportion.
struct PrimitivePlacement {
    Mat4 model;
    float capsuleHeight = 1;
};

/// Places a primitive drawn by a renderer on an object at (`position`, `rotation`, `scale`) in
/// the world, with the renderer's local `offset`, `localRotation` and `size` ("diameter, height,
/// diameter" for round shapes). Capsules keep round ends: their mesh is scaled evenly by the
/// first diameter and stretched to the height by proportion instead of by scale.
PrimitivePlacement PlacePrimitive(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale,
                                  engine::PrimitiveMesh mesh, engine::Vec3 size,
                                  engine::Vec3 offset, engine::Quat localRotation);

/// The mesh renderers and skinned parts of `root` and what is below it, where they stand (a
/// prefab's template, drawn on its own: a catalogue icon).
void CollectObjectDraws(const engine::SceneObject& root, FrameDraws& out);

/// Every live mesh renderer, skinned part and line renderer of the persistent and the active
/// scene.
FrameDraws CollectDraws(engine::SceneManager& scenes);
/// The same into `out`, whose buffers are reused: no allocation once they have grown.
const FrameDraws& CollectDraws(engine::SceneManager& scenes, FrameDraws& out);

}  // namespace desktop
