/*
 * Generates a small block grid from a template, checks where the blocks sit, then regenerates and
 * clears it, counting the children of the grid's object after each step.
 */
#include "game/helpers/GridGenerator.h"

#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Kestrelan::Tools;

class GridGeneratorTest : public testing_support::EngineFixture {
protected:
    ~GridGeneratorTest() override { ShutDown(); }
};

TEST_F(GridGeneratorTest, CentresItsBlocksAndReplacesThemOnASecondRun) {
    auto* tpl = Create("Block");
    auto* o = Create("Grid");
    auto* grid = o->AddComponent<GridGenerator>();
    grid->gridBlockTemplate = tpl;
    grid->gridSize = {2, 1, 3};
    grid->gridOffset = {1, 1, 1};
    grid->centerPivot = true;
    grid->GenerateGrid();
    ASSERT_EQ(grid->gridItems.size(), 6u);
    // Blocks run with z fastest. Centring shifts each axis by half its span: two blocks one unit
    // apart sit at -0.5 and 0.5, three at -1, 0 and 1.
    const engine::Vec3 expected[] = {{-0.5f, 0, -1}, {-0.5f, 0, 0}, {-0.5f, 0, 1},
                                     {0.5f, 0, -1},  {0.5f, 0, 0},  {0.5f, 0, 1}};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(grid->gridItems[i]->GetTransform().LocalPosition(), expected[i]);
    grid->GenerateGrid();  // a second run replaces the blocks
    // No frame has passed, so the old blocks must be detached already; otherwise this would count
    // 12.
    EXPECT_EQ(o->GetTransform().ChildCount(), 6u);
    grid->ClearGrid();
    EXPECT_EQ(o->GetTransform().ChildCount(), 0u);
}

}  // namespace
