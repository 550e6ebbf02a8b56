#pragma once
// Lays the active children of its object out in a grid of equal cells, row by row from the top
// left, centred across the rectangle's width, and grows the rectangle's height to hold every
// row (so a scroll view can scroll it). Runs when enabled and every late update.
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class GridLayoutGroup : public Component {
    COMPONENT(GridLayoutGroup)
public:
    /// Size of each cell, canvas units.
    Vec2 cellSize{300, 340};
    /// Gap between cells.
    Vec2 spacing{30, 30};
    /// Empty space above the first row and below the last.
    float paddingTop = 20;
    float paddingBottom = 20;
    /// Cells per row (at least 1).
    int constraintCount = 3;

    static void Reflect(Reflector<GridLayoutGroup>& r);

    void OnEnable() override { Layout(); }
    void LateUpdate() override { Layout(); }
    /// Places the children now.
    void Layout();
    /// The height every row needs, padding included, for `count` children.
    float HeightFor(int count) const;
};

}  // namespace engine
