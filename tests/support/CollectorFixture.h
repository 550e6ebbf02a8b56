/*
 * Sets up a collector with its database in a new folder, mounts it on a development server and
 * hands out settings for outboxes that send to it. The collector outlives a stopped server, so a
 * test can cut the connection and restore it with the same collector behind it. SetUp must open
 * the collector before StartServer mounts it, and TearDown undoes this in reverse, with the folder
 * last.
 */
#pragma once
// A collector on a free port of 127.0.0.1 (stoppable and restartable on the same port), a fresh
// folder for an outbox, and outbox settings quick enough for tests.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "services/devserver/Collector.h"
#include "services/devserver/DevServer.h"

namespace testing_support {

class CollectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at once, the counter the tests within
        // one.
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("ragdoll-outbox-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        auto opened = services::Collector::Open(dir_ / "collector.sqlite");
        ASSERT_TRUE(opened) << opened.error();
        collector_ = std::move(opened.value());
        StartServer();
        // port_ is 0 for the first start, which lets the server pick a free port; keeping the
        // choice makes later starts reuse it.
        port_ = server_->Port();
    }
    void TearDown() override {
        // Null when the test ended with the server stopped.
        if (server_) server_->Stop();
        server_.reset();
        collector_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// Serves the collector (again on the same port after StopServer).
    void StartServer() {
        services::DevServerSettings settings;
        settings.port = port_;
        server_ = std::make_unique<services::DevServer>(settings);
        collector_->Mount(*server_);
        auto started = server_->Start();
        ASSERT_TRUE(started) << started.error();
    }
    void StopServer() {
        server_->Stop();
        server_.reset();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& Dir() const { return dir_; }
    services::Collector& Collected() { return *collector_; }

    /// Settings of an outbox in the test's folder, sending to the collector.
    services::OutboxSettings Settings() const {
        services::OutboxSettings s;
        s.directory = dir_ / "outbox";
        s.collectorUrl = Url();
        s.batchSize = 50;
        s.batchDelay = std::chrono::milliseconds(5);
        s.firstRetry = std::chrono::milliseconds(5);
        s.maxRetry = std::chrono::milliseconds(40);
        s.connectTimeoutMs = 500;
        s.totalTimeoutMs = 2000;
        return s;
    }

    static std::unique_ptr<services::AnalyticsOutbox> OpenOutbox(
        const services::OutboxSettings& s) {
        auto opened = services::AnalyticsOutbox::Open(s);
        // EXPECT rather than ASSERT, since ASSERT returns without a value; on failure the caller
        // gets null.
        EXPECT_TRUE(opened) << opened.error();
        return opened ? std::move(opened.value()) : nullptr;
    }

    /// A numbered custom event.
    static nlohmann::ordered_json Numbered(int n) {
        // Numbered(7) carries params [["n", "7"]]. The arrays are spelled out because nlohmann
        // would turn a braced list of name and value pairs into an object.
        return {{"type", "custom_event"},
                {"name", "numbered"},
                {"params", nlohmann::ordered_json::array(
                               {nlohmann::ordered_json::array({"n", std::to_string(n)})})}};
    }

private:
    std::filesystem::path dir_;
    int port_ = 0;
    std::unique_ptr<services::Collector> collector_;
    std::unique_ptr<services::DevServer> server_;
};

}  // namespace testing_support
