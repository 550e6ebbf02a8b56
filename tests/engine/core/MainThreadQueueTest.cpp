#include "engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Work posted from other threads runs on the thread that drains, in posting order per thread,
// and only during a frame.
TEST(MainThreadQueue, EngineFrameRunsWhatOtherThreadsPosted) {
    engine::Log::SetConsole(false);
    engine::Engine engine;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                engine.MainQueue()->Post([&, v = t * 100 + i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    ran.push_back(v);
                });
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
    EXPECT_EQ(engine.MainQueue()->Pending(), 100u);
    engine.StepFrames(1);
    ASSERT_EQ(ran.size(), 100u);
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int v : ran)
            if (v / 100 == t) {
                EXPECT_GT(v, last);
                last = v;
            }
    }
    engine::Log::SetConsole(true);
}

// A continuation that posts another does not loop within one drain: the new one waits a frame.
TEST(MainThreadQueue, PostedWhileDrainingRunsAtTheNextDrain) {
    engine::MainThreadQueue queue;
    int second = 0;
    queue.Post([&] { queue.Post([&] { ++second; }); });
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(second, 1);
    queue.Post([&] { ++second; });
    queue.Clear();
    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_EQ(second, 1);
}

}  // namespace
