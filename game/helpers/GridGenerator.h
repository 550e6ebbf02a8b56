#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Builds a grid of blocks from a template (an editor button: GenerateGrid).
class GridGenerator : public engine::Component {
    COMPONENT(GridGenerator)
public:
    engine::Ref<engine::SceneObject> gridBlockTemplate;
    /// Spacing per axis.
    engine::Vec3 gridOffset{1, 1, 1};
    /// Cells per axis (whole numbers).
    engine::Vec3 gridSize{1, 1, 1};
    /// Scale of each block.
    engine::Vec3 blockSize{1, 1, 1};
    std::vector<engine::Ref<engine::SceneObject>> gridItems;
    /// Centre the grid on the generator instead of starting at its origin.
    bool centerPivot = false;
    engine::Vec3 center;
    engine::Vec3 pos;

    static void Reflect(engine::Reflector<GridGenerator>& r);

    /// Replaces the blocks with a fresh grid, under this object, layer by layer.
    void GenerateGrid();
    /// Destroys every block now.
    void ClearGrid();
};

}  // namespace Kestrelan::Tools
