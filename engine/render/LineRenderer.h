#pragma once
// A polyline through a list of points, drawn with a width that runs from start to end.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class LineRenderer : public Component {
    COMPONENT(LineRenderer)
public:
    /// The points in order; world space, or the object's local space without `useWorldSpace`.
    std::vector<Vec3> positions;
    /// Width at the first and at the last point, in world units.
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color color = Color::White();
    /// Points are world positions (true) or relative to this object's transform (false).
    bool useWorldSpace = true;

    static void Reflect(Reflector<LineRenderer>& r);

    /// Number of points.
    int PositionCount() const { return static_cast<int>(positions.size()); }
    /// Grows (with zero points) or shrinks the list; a negative count empties it.
    void SetPositionCount(int count);
    /// Sets point `index`; an index outside the list is ignored.
    void SetPosition(int index, Vec3 position);
    /// Point `index` as stored, or zero outside the list.
    Vec3 GetPosition(int index) const;
    /// Width at `t` along the line (0 start, 1 end).
    float WidthAt(float t) const;
    /// The points in world space, for drawing.
    std::vector<Vec3> WorldPositions() const;
    /// The same into `out` (replaced), for callers that keep a buffer between frames.
    void WorldPositions(std::vector<Vec3>& out) const;
    void OnEnable() override { Registry<LineRenderer>::Add(this); }
    void OnDisable() override { Registry<LineRenderer>::Remove(this); }
};

}  // namespace engine
