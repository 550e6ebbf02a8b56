#include "services/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "services/net/HttpClient.h"

namespace {

std::filesystem::path FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(DevServer, ServesTheActiveGroupsFileWithItsGroupName) {
    const auto dir = FreshDir("devserver-groups");
    std::ofstream(dir / "default.json") << R"({"values": {"ad_delay": 30}})";
    std::ofstream(dir / "test_a.json") << R"({"values": {"ad_delay": 45, "enable_weapons": 3}})";
    services::DevServer server({.configDir = dir, .group = "test_a"});
    ASSERT_TRUE(server.Start());
    services::HttpRequest r;
    r.url = server.Url() + "/config";
    services::HttpResponse reply = services::PerformBlocking(r);
    ASSERT_TRUE(reply.Ok()) << reply.message;
    EXPECT_EQ(nlohmann::json::parse(reply.body),
              nlohmann::json::parse(
                  R"({"values": {"ab_test_group": "test_a", "ad_delay": 45, "enable_weapons": 3}})"));

    r.url = server.Url() + "/control";
    r.method = services::HttpMethod::Post;
    r.body = R"({"group": "default", "fault": "throttle", "value": 9})";
    EXPECT_EQ(services::PerformBlocking(r).status, 200);
    r.body = R"({"fault": "explode"})";
    EXPECT_EQ(services::PerformBlocking(r).status, 400);
    r.body = "not json";
    EXPECT_EQ(services::PerformBlocking(r).status, 400);
    EXPECT_EQ(server.Document()["values"]["ab_test_group"], "default");

    r = {};
    r.url = server.Url() + "/config";
    reply = services::PerformBlocking(r);
    EXPECT_EQ(reply.status, 429);
    EXPECT_EQ(reply.Header("retry-after"), "9");
    EXPECT_EQ(server.ConfigRequests(), 2);
    server.Stop();
    std::filesystem::remove_all(dir);
}

TEST(DevServer, ABadGroupFileOrABusyPortIsReportedOnStart) {
    const auto dir = FreshDir("devserver-bad");
    std::ofstream(dir / "broken.json") << R"({"values": [1, 2]})";
    services::DevServer bad({.configDir = dir});
    auto started = bad.Start();
    EXPECT_FALSE(started);
    EXPECT_NE(started.error().find("broken.json"), std::string::npos);
    std::filesystem::remove_all(dir);

    services::DevServer first;
    ASSERT_TRUE(first.Start());
    services::DevServerSettings same;
    same.port = first.Port();
    services::DevServer second(same);
    EXPECT_FALSE(second.Start());
}

// Stopping releases requests held by the hang and delay switches.
TEST(DevServer, StopLetsHeldRequestsGo) {
    services::DevServer server;
    ASSERT_TRUE(server.Start());
    server.SetFault(services::ConfigFault::Hang);
    std::thread client([&] {
        services::HttpRequest r;
        r.url = server.Url() + "/config";
        r.totalTimeoutMs = 20000;
        (void)services::PerformBlocking(r);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    server.Stop();
    client.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
