#pragma once
#include <vector>

#include "engine/core/Registry.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"

namespace engine {

/// The primitive shapes the renderer draws.
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };

/// Draws a primitive at its object's transform, with a local offset and size.
class MeshRenderer : public Component {
    COMPONENT(MeshRenderer)
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    /// Box edges, or (diameter, height, diameter) for round shapes, in local units.
    Vec3 size{1, 1, 1};
    Vec3 offset;
    Quat rotation;
    std::vector<Ref<Material>> materials;
    /// Colour used when there is no material (and tinted over the material's colour otherwise).
    Color tint = Color::White();
    bool castShadows = true;

    /// The first material, or null.
    Material* SharedMaterial() const { return materials.empty() ? nullptr : materials[0].Get(); }
    static void Reflect(Reflector<MeshRenderer>& r);
    // Live renderers are listed for the front end's draw collection.
    void OnEnable() override { Registry<MeshRenderer>::Add(this); }
    void OnDisable() override { Registry<MeshRenderer>::Remove(this); }
};

/// A body mesh bound to bones: each part is a primitive drawn at one bone's transform. Swapping
/// `materials` changes the whole figure's look (skins, the grey of death).
class SkinnedMeshRenderer : public Component {
    COMPONENT(SkinnedMeshRenderer)
public:
    struct Part {
        Ref<Transform> bone;
        PrimitiveMesh mesh = PrimitiveMesh::Capsule;
        Vec3 size{0.2f, 0.4f, 0.2f};
        Vec3 offset;
        Quat rotation;
        /// Index into `materials`.
        int material = 0;
        /// 0..1 toward a bright flash (the impact feedback's hit limb); not saved.
        float flash = 0;
        static void Reflect(Reflector<Part>& r);
    };
    std::vector<Part> parts;
    std::vector<Ref<Material>> materials;

    static void Reflect(Reflector<SkinnedMeshRenderer>& r);
    void OnEnable() override { Registry<SkinnedMeshRenderer>::Add(this); }
    void OnDisable() override { Registry<SkinnedMeshRenderer>::Remove(this); }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::PrimitiveMesh> {
    static constexpr const char* names[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane"};
};
