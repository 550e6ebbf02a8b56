#pragma once
// The development server in-process on a free port of 127.0.0.1, and a continuation queue that
// the test drains itself while it waits for replies in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "services/devserver/DevServer.h"

namespace testing_support {

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = server_.Start();
        ASSERT_TRUE(started) << started.error();
    }
    void TearDown() override { server_.Stop(); }

    services::DevServer& Server() { return server_; }
    const std::shared_ptr<engine::MainThreadQueue>& Queue() { return queue_; }

    /// Drains the queue until `done` holds or `seconds` of real time pass; false on time-out.
    bool DrainUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            queue_->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    services::DevServer server_;
    std::shared_ptr<engine::MainThreadQueue> queue_ = std::make_shared<engine::MainThreadQueue>();
};

}  // namespace testing_support
