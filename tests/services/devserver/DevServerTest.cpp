#include "services/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "services/devserver/Collector.h"
#include "services/devserver/InputRules.h"
#include "services/net/HttpClient.h"
#include "tests/services/devserver/RawConnection.h"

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
    EXPECT_EQ(
        nlohmann::json::parse(reply.body),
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

services::HttpResponse PostControl(const services::DevServer& server, std::string body) {
    services::HttpRequest r;
    r.method = services::HttpMethod::Post;
    r.url = server.Url() + "/control";
    r.body = std::move(body);
    return services::PerformBlocking(r);
}

// A switch is checked whole before anything changes; before, a group name was any text (a path
// included), 1e20 and 2^31 became -2147483648, a negative delay made /config never answer and
// a text value was a 500.
TEST(DevServer, ControlRefusesWhatItCannotUseAndChangesNothingThen) {
    services::DevServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(PostControl(server, R"({"group": "test_a", "fault": "delay", "value": 250})").status,
              200);
    const std::string state = R"({"fault": "delay", "group": "test_a", "value": 250})";

    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* why;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const Case& c : {
             Case{"path as group", R"({"group": "../../etc/passwd"})", 400, "letters, digits"},
             Case{"empty group", R"({"group": ""})", 400, "letters"},
             Case{"group too long", "{\"group\": \"" + std::string(65, 'g') + "\"}", 400,
                  "1 to 64"},
             Case{"group not text", R"({"group": 7})", 400, "letters"},
             Case{"huge group", "{\"group\": \"" + std::string(5 << 20, 'g') + "\"}", 413, "bytes"},
             Case{"exponent form", R"({"fault": "delay", "value": 1e20})", 400, "whole number"},
             Case{"2^31", R"({"fault": "delay", "value": 2147483648})", 400, "out of range"},
             Case{"fraction", R"({"fault": "delay", "value": 2.5})", 400, "whole number"},
             Case{"negative delay", R"({"fault": "delay", "value": -1})", 400, "0 to 600000"},
             Case{"delay past 10 minutes", R"({"fault": "delay", "value": 600001})", 400,
                  "0 to 600000"},
             Case{"Retry-After past a day", R"({"fault": "throttle", "value": 86401})", 400,
                  "0 to 86400"},
             Case{"value as text", R"({"fault": "delay", "value": "3000"})", 400, "not a number"},
             Case{"value alone, too long for the delay", R"({"value": 700000})", 400,
                  "0 to 600000"},
             Case{"unknown fault", R"({"group": "default", "fault": "explode"})", 400, "one of"},
             Case{"unknown switch", R"({"grup": "default"})", 400, "unknown switch"},
             Case{"nested past the limit", "{\"group\": " + deep + "}", 400, "JSON object"},
             Case{"not JSON", "not json", 400, "JSON object"},
             Case{"not UTF-8", "{\"group\": \"a\xff\"}", 400, "JSON object"},
         }) {
        SCOPED_TRACE(c.name);
        const auto reply = PostControl(server, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_NE(reply.body.find(c.why), std::string::npos) << reply.body;
        EXPECT_EQ(nlohmann::json::parse(PostControl(server, "{}").body),
                  nlohmann::json::parse(state));
    }

    // The bounds themselves are taken; a value alone changes the current fault's.
    EXPECT_EQ(PostControl(server, R"({"fault": "throttle", "value": 86400})").status, 200);
    EXPECT_EQ(PostControl(server, R"({"fault": "delay", "value": 600000})").status, 200);
    const auto valueOnly =
        PostControl(server, R"({"value": 0, "group": ")" + std::string(64, 'g') + "\"}");
    ASSERT_EQ(valueOnly.status, 200) << valueOnly.body;
    EXPECT_EQ(nlohmann::json::parse(valueOnly.body)["fault"], "delay");
    EXPECT_EQ(nlohmann::json::parse(valueOnly.body)["value"], 0);
}

// A negative delay set from code is no delay, never a request held for ever.
TEST(DevServer, ANegativeDelayFromCodeAnswersAtOnce) {
    services::DevServer server;
    ASSERT_TRUE(server.Start());
    server.SetFault(services::ConfigFault::Delay, -5);
    services::HttpRequest r;
    r.url = server.Url() + "/config";
    r.totalTimeoutMs = 3000;
    const auto reply = services::PerformBlocking(r);
    EXPECT_EQ(reply.status, 200) << reply.message;
}

// Before, a file nested 100 000 deep crashed the server (SIGSEGV) and a folder named
// <group>.json aborted it (an uncaught std::ios_failure).
TEST(DevServer, GroupFilesTheServerCannotUseStopItStartingWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    for (const Case& c : {
             Case{"nested 100000 deep",
                  [](const std::filesystem::path& dir) {
                      std::ofstream(dir / "default.json")
                          << "{\"values\": {\"a\": " << std::string(100000, '[')
                          << std::string(100000, ']') << "}}";
                  },
                  "nested deeper than 32"},
             Case{"a folder",
                  [](const std::filesystem::path& dir) {
                      std::filesystem::create_directory(dir / "test_a.json");
                  },
                  "test_a.json is not a file"},
             Case{"a broken link",
                  [](const std::filesystem::path& dir) {
                      std::filesystem::create_symlink(dir / "nowhere", dir / "test_b.json");
                  },
                  "test_b.json is not a file"},
             Case{"over 1 MiB",
                  [](const std::filesystem::path& dir) {
                      std::ofstream(dir / "big.json")
                          << "{\"values\": {\"a\": \"" << std::string(2 << 20, 'a') << "\"}}";
                  },
                  "big.json is over"},
             Case{"a name that is no group",
                  [](const std::filesystem::path& dir) {
                      std::ofstream(dir / "my group.json") << R"({"values": {}})";
                  },
                  "not a group name"},
             Case{"not UTF-8",
                  [](const std::filesystem::path& dir) {
                      std::ofstream(dir / "default.json") << "{\"values\": {\"a\": \"\xff\"}}";
                  },
                  "expected {\"values\""},
         }) {
        SCOPED_TRACE(c.name);
        const auto dir = FreshDir("devserver-unusable");
        c.make(dir);
        services::DevServer server({.configDir = dir});
        const auto started = server.Start();
        ASSERT_FALSE(started);
        EXPECT_NE(started.error().find(c.why), std::string::npos) << started.error();
        EXPECT_FALSE(server.Running());
        std::filesystem::remove_all(dir);
    }
    services::DevServerSettings pathAsGroup;
    pathAsGroup.group = "../default";
    services::DevServer badGroup(pathAsGroup);
    const auto refused = badGroup.Start();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("not a group name"), std::string::npos) << refused.error();
}

// Stopping releases requests held by the hang and delay switches, the collector's included
// (which used to sleep its delay through, up to 24 days of it).
TEST(DevServer, StopLetsHeldRequestsGo) {
    struct Case {
        const char* name;
        services::ConfigFault fault;
        bool collectorDelay;
    };
    for (const Case& c : {Case{"hang", services::ConfigFault::Hang, false},
                          Case{"delay", services::ConfigFault::Delay, false},
                          Case{"collector delay", services::ConfigFault::None, true}}) {
        SCOPED_TRACE(c.name);
        auto collector = services::Collector::Open(":memory:");
        ASSERT_TRUE(collector);
        services::DevServer server;
        collector.value()->Mount(server);
        ASSERT_TRUE(server.Start());
        server.SetFault(c.fault, services::kMaxDelayMs);
        collector.value()->SetFault(services::CollectorFault::Delay, services::kMaxDelayMs);
        services::HttpResponse reply;
        std::thread client([&] {
            services::HttpRequest r;
            r.url = server.Url() + (c.collectorDelay ? "/analytics/batch" : "/config");
            if (c.collectorDelay) {
                r.method = services::HttpMethod::Post;
                r.body =
                    R"({"records": [{"id": "a", "seq": 1, "session": "s", "service": "b", "name": "n"}]})";
            }
            r.totalTimeoutMs = 20000;
            reply = services::PerformBlocking(r);
        });
        ASSERT_TRUE(testing_support::WaitFor(
            [&] { return server.ConfigRequests() + collector.value()->Batches() == 1; }));
        const auto start = std::chrono::steady_clock::now();
        server.Stop();
        client.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(reply.status, 503) << reply.message;
        EXPECT_EQ(collector.value()->Total(), 0);
    }
}

}  // namespace
