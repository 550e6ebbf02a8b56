// The allocation figures of a run count what drives a frame from outside (the bot) with that
// frame, and leave out the frames that start a scene.
#include "app/common/FrameStats.h"

#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {

class FrameStatsTest : public testing_support::EngineFixture {
protected:
    // One quiet frame of the engine; its own allocations, if any, are what the engine reports.
    double Frame(FrameStats& stats, std::uint64_t driven) {
        stats.AddDriverAllocations(driven);
        GetEngine().Tick(1.0 / 60);
        stats.Record(GetEngine(), 0);
        const auto& all = stats.AllocationsPerFrame();
        return all.empty()
                   ? -1
                   : all.back() - static_cast<double>(GetEngine().LastFrameTimings().allocations);
    }
};

TEST_F(FrameStatsTest, DriverAllocationsCountWithTheFrameTheyDriveAndOnlyOnce) {
    FrameStats stats;
    Frame(stats, 7);  // the run's first frame starts the scene: left out
    EXPECT_TRUE(stats.AllocationsPerFrame().empty());
    EXPECT_EQ(Frame(stats, 3), 3);
    EXPECT_EQ(Frame(stats, 0), 0) << "counted with one frame, not carried on";
    stats.AddDriverAllocations(2);
    stats.AddDriverAllocations(4);
    GetEngine().Tick(1.0 / 60);
    stats.Record(GetEngine(), 0, 10);
    EXPECT_EQ(stats.AllocationsPerFrame().back(),
              16 + static_cast<double>(GetEngine().LastFrameTimings().allocations))
        << "the driver's and the drawing's together";
    EXPECT_EQ(stats.AllocationsPerFrame().size(), 3u);
}

}  // namespace
