/*
 * Overwrites the anchors, pivot, size and position of each active child that has a RectTransform,
 * then sets the group's own height from the number placed. Other values written to those fields
 * last only until the next Layout.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(GridLayoutGroup);

void GridLayoutGroup::Reflect(Reflector<GridLayoutGroup>& r) {
    r.Field("cellSize", &GridLayoutGroup::cellSize);
    r.Field("spacing", &GridLayoutGroup::spacing);
    r.Field("paddingTop", &GridLayoutGroup::paddingTop);
    r.Field("paddingBottom", &GridLayoutGroup::paddingBottom);
    r.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

float GridLayoutGroup::HeightFor(int count) const {
    const int columns = std::max(1, constraintCount);
    // Rounds up, so a part-filled row counts whole: 4 children in 3 columns take 2 rows, which
    // with the default sizes need 40 + 2 * 340 + 30 = 750.
    const int rows = (count + columns - 1) / columns;
    // With no rows, the formula below would take away one spacing.
    if (rows == 0) return paddingTop + paddingBottom;
    return paddingTop + paddingBottom + static_cast<float>(rows) * cellSize.y +
           static_cast<float>(rows - 1) * spacing.y;
}

void GridLayoutGroup::Layout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const int columns = std::max(1, constraintCount);
    int index = 0;
    for (Transform* child : GetTransform().Children()) {
        if (!child->Owner()->ActiveSelf()) continue;
        auto* rt = child->Owner()->GetComponent<RectTransform>();
        if (!rt) continue;
        const int row = index / columns, column = index % columns;
        // Advanced only for children that are placed, so hidden ones leave no empty cell.
        ++index;
        // Anchored to the parent's top centre, so x counts from the middle and y is negative going
        // down.
        rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = cellSize;
        const float rowWidth =
            static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
        // With the defaults a row is 960 wide, so the three columns centre on -330, 0 and 330.
        const float x = -rowWidth * 0.5f + cellSize.x * 0.5f +
                        static_cast<float>(column) * (cellSize.x + spacing.x);
        const float y =
            -paddingTop - cellSize.y * 0.5f - static_cast<float>(row) * (cellSize.y + spacing.y);
        rt->anchoredPosition = {x, y};
    }
    // Anchored at the top, so growing the height extends it downwards.
    self->sizeDelta.y = HeightFor(index);
}

}  // namespace engine
