#pragma once
// Triangle meshes of the engine's primitive shapes, built once at start-up. Every mesh is unit
// sized around the origin (box edges 1, round shapes diameter 1 and height 1 along +Y, the plane
// 1 x 1 facing +Y) and the renderer scales it by the renderer's size. Triangles wind so that
// cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"

namespace desktop {

/// A corner of a triangle: where it is and which way the surface faces there.
struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
};

/// Vertices and the triangles (three indices each) made of them.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

/// A cube with edges 1 and flat faces.
MeshData MakeBox();
/// A sphere of diameter 1 with `segments` around and `rings` from pole to pole.
MeshData MakeSphere(int segments = 32, int rings = 16);
/// An upright cylinder of diameter 1 and height 1 with flat caps.
MeshData MakeCylinder(int segments = 32);
/// An upright capsule of diameter 1 and total height `height` (at least 1: shorter is a sphere).
MeshData MakeCapsule(float height, int segments = 32, int rings = 16);
/// Height of the one capsule mesh the renderer shares between all proportions: its halves lie at
/// |y| >= 1 (lifted by 1 from the sphere's), and the vertex shader moves them to any lift.
inline constexpr float kSharedCapsuleHeight = 3.f;

/// Segments around and rings pole to pole of a level of detail of the round shapes.
struct RoundDetail {
    int segments;
    int rings;
};
/// The round shapes' levels of detail, finest first, and the radius on screen in pixels from
/// which each is used: a polygon of n sides strays from its circle by r (1 - cos(pi / n)), kept
/// under a pixel.
inline constexpr RoundDetail kRoundDetails[] = {{24, 12}, {12, 6}, {8, 4}};
inline constexpr float kRoundDetailMinRadius[] = {24.f, 6.f, 0.f};
/// The joint fillers' sphere (36 triangles): only a rim of it shows between two limbs' ends, and
/// on llvmpipe its triangles, not its pixels, were most of what the fillers cost.
inline constexpr RoundDetail kFillerDetail{6, 3};

/// A 1 x 1 square in the XZ plane facing +Y.
MeshData MakePlane();

}  // namespace desktop
