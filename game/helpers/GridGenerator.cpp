/*
 * Fills a box-shaped grid with clones of one template, parented to this object. GenerateGrid first
 * calls ClearGrid, which works from the references in gridItems, so repeated runs replace blocks
 * instead of stacking them.
 */
#include "game/helpers/GridGenerator.h"

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(GridGenerator);

void GridGenerator::Reflect(engine::Reflector<GridGenerator>& r) {
    r.Field("gridBlockTemplate", &GridGenerator::gridBlockTemplate);
    r.Field("gridOffset", &GridGenerator::gridOffset);
    r.Field("gridSize", &GridGenerator::gridSize);
    r.Field("blockSize", &GridGenerator::blockSize);
    r.Field("centerPivot", &GridGenerator::centerPivot);
    r.Method("GenerateGrid", &GridGenerator::GenerateGrid);
    r.Method("ClearGrid", &GridGenerator::ClearGrid);
}

void GridGenerator::ClearGrid() {
    // A block already destroyed elsewhere reads as null and is skipped.
    for (auto& item : gridItems)
        if (engine::SceneObject* o = item.Get()) engine::DestroyImmediate(o);
    gridItems.clear();
}

void GridGenerator::GenerateGrid() {
    ClearGrid();
    // Sizes round to the nearest whole number and negatives become 0, which leaves the grid empty:
    // 2.6 gives 3 cells, -1 gives none.
    const int nx = std::max(0, static_cast<int>(std::lround(gridSize.x)));
    const int ny = std::max(0, static_cast<int>(std::lround(gridSize.y)));
    const int nz = std::max(0, static_cast<int>(std::lround(gridSize.z)));
    // Half the distance between the first and last block: 4 cells spaced 2 apart give 3, so
    // centred positions run from -3 to 3.
    center = {gridOffset.x * (nx - 1) * 0.5f, gridOffset.y * (ny - 1) * 0.5f,
              gridOffset.z * (nz - 1) * 0.5f};
    engine::SceneObject* tpl = gridBlockTemplate.Get();
    // The old grid is already gone here, so a missing template leaves no blocks.
    if (!tpl) return;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            for (int z = 0; z < nz; ++z) {
                pos = {x * gridOffset.x, y * gridOffset.y, z * gridOffset.z};
                if (centerPivot) pos -= center;
                engine::SceneObject* block = engine::Instantiate(tpl, &GetTransform());
                if (!block) continue;
                block->GetTransform().SetLocalPosition(pos);
                block->GetTransform().SetLocalRotation(engine::Quat::Identity());
                block->GetTransform().SetLocalScale(blockSize);
                gridItems.emplace_back(block);
            }
}

}  // namespace Kestrelan::Tools
