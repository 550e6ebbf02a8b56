#include "app/gl/SceneDraws.h"

#include <cmath>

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

namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void CollectScenes(engine::SceneManager& scenes, FrameDraws& frame) {
    std::vector<DrawItem>& out = frame.items;
    out.clear();
    size_t lines = 0;
    // The live renderers are listed as they are enabled; only those of these scenes draw.
    auto drawn = [&](const engine::Component* c) {
        const engine::Scene* s = c->Owner()->GetScene();
        return !c->IsDestroying() && (s == &scenes.Active() || s == &scenes.Persistent());
    };
    for (engine::MeshRenderer* r : engine::Registry<engine::MeshRenderer>::All()) {
        if (!drawn(r)) continue;
        const engine::Transform& t = r->GetTransform();
        PrimitivePlacement p = PlacePrimitive(t.Position(), t.Rotation(), t.LossyScale(), r->mesh,
                                              r->size, r->offset, r->rotation);
        DrawItem item;
        item.mesh = r->mesh;
        item.capsuleHeight = p.capsuleHeight;
        item.model = p.model;
        item.castShadows = r->castShadows;
        item.ground = r->CompareTag("Ground");
        if (engine::Material* m = r->SharedMaterial()) {
            item.color = Multiply(m->color, r->tint);
            item.smoothness = m->smoothness;
            item.pattern = PatternForTexture(m->texture);
        } else {
            item.color = r->tint;
        }
        out.push_back(item);
    }
    for (engine::SkinnedMeshRenderer* r : engine::Registry<engine::SkinnedMeshRenderer>::All()) {
        if (!drawn(r)) continue;
        for (const auto& part : r->parts) {
            engine::Transform* bone = part.bone.Get();
            if (!bone || !bone->Owner()->ActiveInHierarchy()) continue;
            PrimitivePlacement p =
                PlacePrimitive(bone->Position(), bone->Rotation(), bone->LossyScale(), part.mesh,
                               part.size, part.offset, part.rotation);
            DrawItem item;
            item.mesh = part.mesh;
            item.capsuleHeight = p.capsuleHeight;
            item.model = p.model;
            engine::Material* m =
                part.material >= 0 && part.material < static_cast<int>(r->materials.size())
                    ? r->materials[part.material].Get()
                    : nullptr;
            if (m) {
                item.color = m->color;
                item.smoothness = m->smoothness;
                item.pattern = PatternForTexture(m->texture);
            }
            out.push_back(item);
        }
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
