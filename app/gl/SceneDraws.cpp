#include "app/gl/SceneDraws.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace desktop {

using engine::Color;
using engine::PrimitiveMesh;
using engine::Quat;
using engine::Vec3;

PrimitivePlacement PlacePrimitive(Vec3 position, Quat rotation, Vec3 scale, PrimitiveMesh mesh,
                                  Vec3 size, Vec3 offset, Quat localRotation) {
    PrimitivePlacement p;
    Vec3 meshScale = size;
    if (mesh == PrimitiveMesh::Capsule) {
        float d = std::fabs(size.x);
        p.capsuleHeight = d > 1e-6f ? std::fabs(size.y) / d : 1.f;
        meshScale = {size.x, size.x, size.z};
    } else if (mesh == PrimitiveMesh::Plane) {
        meshScale = {size.x, 1, size.z};
    }
    p.model = Mat4::Trs(position, rotation, scale) * Mat4::Trs(offset, localRotation, meshScale);
    return p;
}

int PatternForTexture(std::string_view texture) {
    if (texture == "stripes") return 1;
    if (texture == "dots") return 2;
    if (texture == "checks") return 3;
    return 0;
}

float ContactShadowStrength(float height, float fadeHeight) {
    if (!(height < fadeHeight) || !(fadeHeight > 0)) return 0;
    const float t = std::max(height, 0.f) / fadeHeight;
    return (1 - t) * (1 - t);
}

namespace {

// The axis ends of a round part (the centres of its end caps) and its radius.
struct RoundEnds {
    Vec3 a, b;
    float radius = 0;
};

bool EndsOf(const DrawItem& item, RoundEnds& out) {
    if (item.mesh != PrimitiveMesh::Capsule && item.mesh != PrimitiveMesh::Sphere) return false;
    const Mat4& m = item.model;
    const Vec3 centre{m.At(0, 3), m.At(1, 3), m.At(2, 3)};
    const Vec3 across{m.At(0, 0), m.At(1, 0), m.At(2, 0)};
    const Vec3 up{m.At(0, 1), m.At(1, 1), m.At(2, 1)};  // one diameter long for a capsule
    out.radius = 0.5f * across.Length();
    // A capsule's caps sit (height - 1) / 2 diameters from its middle.
    const float lift =
        item.mesh == PrimitiveMesh::Capsule ? std::max(0.f, (item.capsuleHeight - 1) * 0.5f) : 0;
    out.a = centre + up * lift;
    out.b = centre - up * lift;
    return out.radius > 1e-4f;
}

}  // namespace

void AppendJointFillers(const DrawItem* parts, size_t count, std::vector<DrawItem>& out) {
    for (size_t i = 0; i < count; ++i) {
        RoundEnds ei;
        if (!EndsOf(parts[i], ei)) continue;
        for (size_t j = i + 1; j < count; ++j) {
            RoundEnds ej;
            if (!EndsOf(parts[j], ej)) continue;
            // The nearest pair of ends.
            Vec3 best[2] = {ei.a, ej.a};
            float bestSq = (ei.a - ej.a).SqrLength();
            for (Vec3 p : {ei.a, ei.b})
                for (Vec3 q : {ej.a, ej.b})
                    if (const float d = (p - q).SqrLength(); d < bestSq) {
                        bestSq = d;
                        best[0] = p;
                        best[1] = q;
                    }
            const float thin = std::min(ei.radius, ej.radius);
            // Only ends that meet with a notch between them (a joint leaves about their radii
            // between the caps' centres), not ones sunk into each other, where a sphere would
            // add triangles and nothing to see.
            const float gap = std::sqrt(bestSq);
            if (gap > (ei.radius + ej.radius) * 1.25f || gap < (ei.radius + ej.radius) * 0.5f)
                continue;
            const DrawItem& thinner = ei.radius <= ej.radius ? parts[i] : parts[j];
            DrawItem filler = thinner;
            filler.mesh = PrimitiveMesh::Sphere;
            filler.capsuleHeight = 1;
            filler.pattern = 0;
            filler.castShadows = false;  // inside the limbs' own shadow
            filler.filler = true;
            const Vec3 c = (best[0] + best[1]) * 0.5f;
            // Slightly thinner than the part, so the sphere melts into both ends. Its poles point
            // along the joint, into the two ends that hide them: the coarse sphere's rounder
            // middle is the part that shows in the notch.
            const float d = 2 * thin * 0.96f;
            const Vec3 axis = best[1] - best[0];
            const Quat turn =
                axis.SqrLength() > 1e-10f ? Quat::FromToRotation(Vec3::Up(), axis) : Quat{};
            filler.model = Mat4::Trs(c, turn, {d, d, d});
            out.push_back(filler);
        }
    }
}

namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A lit part's colour on its way to a white flash.
Color Flashed(Color c, float flash) {
    if (!(flash > 0)) return c;
    const float k = std::min(flash, 1.f) * 0.75f;
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (0.92f - c.b) * k, c.a};
}

// Under a body spanning [lo, hi] (its parts' centres), what it stands over, by a ray straight
// down from its lowest point; false over nothing or over another body.
bool ShadowUnder(Vec3 lo, Vec3 hi, float lowest, ContactShadow& out) {
    const Vec3 middle{(lo.x + hi.x) * 0.5f, lowest + 0.03f, (lo.z + hi.z) * 0.5f};
    constexpr float kReach = 3;
    // Asked of the world as it stands (drawing must not flush colliders into it), past the
    // body's own limbs: the ray starts just below its lowest point.
    engine::PhysicsSystem& system =
        engine::Engine::Current().Scenes().Active().System<engine::PhysicsSystem>();
    engine::physics::PhysicsWorld& world = system.World();
    const auto hit = world.RayCast(middle, engine::Vec3::Down(), kReach,
                                   engine::Physics::DefaultRaycastLayers, false);
    if (!hit) return false;
    if (world.IsAlive(hit->collider))
        if (const uint64_t key = world.GetColliderUserIndex(hit->collider))
            if (auto* c = static_cast<engine::Collider*>(engine::ObjectRegistry::Find(
                    {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)}));
                c && c->Owner()->CompareTag("Character"))
                return false;
    out.strength = ContactShadowStrength(hit->distance - 0.03f);
    if (out.strength <= 0.01f) return false;
    const float spread = std::max(hi.x - lo.x, hi.z - lo.z);
    out.centre = hit->point;
    out.radius = std::clamp(0.35f + spread * 0.5f, 0.35f, 1.2f) * (1 + 0.4f * (1 - out.strength));
    return true;
}

DrawItem MeshItem(const engine::MeshRenderer& r) {
    const engine::Transform& t = r.GetTransform();
    PrimitivePlacement p = PlacePrimitive(t.Position(), t.Rotation(), t.LossyScale(), r.mesh,
                                          r.size, r.offset, r.rotation);
    DrawItem item;
    item.mesh = r.mesh;
    item.capsuleHeight = p.capsuleHeight;
    item.model = p.model;
    item.castShadows = r.castShadows;
    item.ground = r.CompareTag("Ground");
    if (engine::Material* m = r.SharedMaterial()) {
        item.color = Multiply(m->color, r.tint);
        item.smoothness = m->smoothness;
        item.pattern = PatternForTexture(m->texture);
    } else {
        item.color = r.tint;
    }
    return item;
}

DrawItem PartItem(const engine::SkinnedMeshRenderer& r,
                  const engine::SkinnedMeshRenderer::Part& part, int group, PrimitivePlacement& p) {
    const engine::Transform* bone = part.bone.Get();
    p = PlacePrimitive(bone->Position(), bone->Rotation(), bone->LossyScale(), part.mesh, part.size,
                       part.offset, part.rotation);
    DrawItem item;
    item.mesh = part.mesh;
    item.capsuleHeight = p.capsuleHeight;
    item.model = p.model;
    engine::Material* m = part.material >= 0 && part.material < static_cast<int>(r.materials.size())
                              ? r.materials[part.material].Get()
                              : nullptr;
    if (m) {
        item.color = m->color;
        item.smoothness = m->smoothness;
        item.pattern = PatternForTexture(m->texture);
    }
    item.color = Flashed(item.color, part.flash);
    item.group = group;
    return item;
}

void CollectScenes(engine::SceneManager& scenes, FrameDraws& frame) {
    std::vector<DrawItem>& out = frame.items;
    out.clear();
    frame.contactShadows.clear();
    int group = 0;
    size_t lines = 0;
    // The live renderers are listed as they are enabled; only those of these scenes draw.
    auto drawn = [&](const engine::Component* c) {
        const engine::Scene* s = c->Owner()->GetScene();
        return !c->IsDestroying() && (s == &scenes.Active() || s == &scenes.Persistent());
    };
    for (engine::MeshRenderer* r : engine::Registry<engine::MeshRenderer>::All())
        if (drawn(r)) out.push_back(MeshItem(*r));
    for (engine::SkinnedMeshRenderer* r : engine::Registry<engine::SkinnedMeshRenderer>::All()) {
        if (!drawn(r)) continue;
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        float lowest = 1e9f;
        const size_t first = out.size();
        for (const auto& part : r->parts) {
            engine::Transform* bone = part.bone.Get();
            if (!bone || !bone->Owner()->ActiveInHierarchy()) continue;
            PrimitivePlacement p;
            DrawItem item = PartItem(*r, part, group, p);
            const Vec3 c{p.model.At(0, 3), p.model.At(1, 3), p.model.At(2, 3)};
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
            const Vec3 col1{p.model.At(0, 1), p.model.At(1, 1), p.model.At(2, 1)};
            const float reach = 0.5f * std::fabs(item.mesh == engine::PrimitiveMesh::Capsule
                                                     ? col1.y * p.capsuleHeight
                                                     : col1.y);
            lowest = std::min(lowest, c.y - reach);
            out.push_back(item);
        }
        ++group;
        ContactShadow shadow;
        if (frame.contactShadowsWanted && out.size() > first && engine::Engine::Exists() &&
            ShadowUnder(lo, hi, lowest, shadow))
            frame.contactShadows.push_back(shadow);
    }
    for (engine::LineRenderer* l : engine::Registry<engine::LineRenderer>::All()) {
        if (!drawn(l) || l->PositionCount() < 2) continue;
        // Earlier frames' entries are reused with their point buffers.
        if (lines == frame.lines.size()) frame.lines.emplace_back();
        LineDraw& d = frame.lines[lines++];
        l->WorldPositions(d.points);
        d.startWidth = l->startWidth;
        d.endWidth = l->endWidth;
        d.color = l->color;
    }
    frame.lines.resize(lines);
}

}  // namespace

void CollectObjectDraws(const engine::SceneObject& root, FrameDraws& out) {
    out.items.clear();
    out.lines.clear();
    out.contactShadows.clear();
    for (const engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>())
        out.items.push_back(MeshItem(*r));
    int group = 0;
    for (const engine::SkinnedMeshRenderer* r :
         root.GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        for (const auto& part : r->parts) {
            if (!part.bone.Get()) continue;
            PrimitivePlacement p;
            out.items.push_back(PartItem(*r, part, group, p));
        }
        ++group;
    }
}

FrameDraws CollectDraws(engine::SceneManager& scenes) {
    FrameDraws out;
    CollectScenes(scenes, out);
    return out;
}

const FrameDraws& CollectDraws(engine::SceneManager& scenes, FrameDraws& out) {
    CollectScenes(scenes, out);
    return out;
}

}  // namespace desktop
