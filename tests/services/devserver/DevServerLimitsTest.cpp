// The development server under clients that hold on to it: idle connections, more connections
// than it serves, slow senders and oversized bodies. Each test runs the real server on a free
// port of 127.0.0.1 with limits small or long enough to show one behaviour.
#include "services/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "services/devserver/Collector.h"
#include "services/net/HttpClient.h"
#include "tests/services/devserver/RawConnection.h"

namespace {

using testing_support::RawConnection;
using testing_support::WaitFor;

services::HttpResponse Probe(const services::DevServer& server) {
    services::HttpRequest r;
    r.url = server.Url() + "/probe";
    r.totalTimeoutMs = 3000;
    return services::PerformBlocking(r);
}

std::vector<std::unique_ptr<RawConnection>> OpenIdle(const services::DevServer& server, int n) {
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < n; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.Port()));
        EXPECT_TRUE(idle.back()->Connected());
    }
    return idle;
}

// With the library's own pool (a worker per core, each kept by a connection until it closes)
// 14 idle connections held the probe for 4.7 s and 60 kept it from answering in 20 s.
TEST(DevServerLimits, IdleConnectionsDoNotHoldUpAFreshRequest) {
    services::DevServerSettings settings;
    // Long enough that no idle connection is closed for being idle during the test.
    settings.limits.keepAliveSeconds = 30;
    services::DevServer server(settings);
    ASSERT_TRUE(server.Start());
    auto idle = OpenIdle(server, 60);
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 60; }))
        << server.OpenConnections();
    const auto reply = Probe(server);
    EXPECT_EQ(reply.status, 200) << reply.message;
    idle.clear();
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));
    server.Stop();
}

TEST(DevServerLimits, PastItsConnectionsTheServerAnswers503UntilOneCloses) {
    services::DevServerSettings settings;
    settings.limits.maxConnections = 3;
    settings.limits.maxRefusing = 2;
    settings.limits.keepAliveSeconds = 30;
    services::DevServer server(settings);
    ASSERT_TRUE(server.Start());
    auto idle = OpenIdle(server, 3);
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 3; }));

    const auto refused = Probe(server);
    EXPECT_EQ(refused.status, 503) << refused.message;
    EXPECT_EQ(refused.Header("retry-after"), "1");
    EXPECT_NE(refused.body.find("3 connections"), std::string::npos) << refused.body;

    idle.pop_back();
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 2; }));
    EXPECT_EQ(Probe(server).status, 200);
    idle.clear();
    server.Stop();
}

TEST(DevServerLimits, IdleAndStalledConnectionsAreClosedByTheirTimeOuts) {
    services::DevServerSettings settings;
    settings.limits.keepAliveSeconds = 1;
    settings.limits.readTimeout = std::chrono::milliseconds(200);
    services::DevServer server(settings);
    ASSERT_TRUE(server.Start());

    RawConnection idle(server.Port());
    RawConnection stalled(server.Port());
    ASSERT_TRUE(stalled.Send("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Half"));
    // The request is given up 200 ms after its last byte (the library's own wait is 5 s).
    const std::string givenUp = stalled.Read(std::chrono::seconds(3), [](const std::string& got) {
        return got.find("\r\n\r\n") != std::string::npos;
    });
    EXPECT_EQ(givenUp.rfind("HTTP/1.1 400", 0), 0u) << givenUp;
    (void)stalled.Read(std::chrono::seconds(10));
    EXPECT_TRUE(stalled.ClosedByServer());
    EXPECT_EQ(idle.Read(std::chrono::seconds(10)), "");
    EXPECT_TRUE(idle.ClosedByServer());
    EXPECT_TRUE(WaitFor([&] { return server.OpenConnections() == 0; }));

    // Between requests the same time-out applies, and the server says so.
    RawConnection kept(server.Port());
    ASSERT_TRUE(kept.Send("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const std::string answer = kept.Read(std::chrono::seconds(10));
    EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << answer;
    EXPECT_NE(answer.find("Keep-Alive: timeout=1"), std::string::npos) << answer;
    EXPECT_TRUE(kept.ClosedByServer());
    server.Stop();
}

class DevServerBodyLimit : public ::testing::Test {
protected:
    static constexpr size_t kLimit = 64 * 1024;

    void SetUp() override {
        auto opened = services::Collector::Open(":memory:");
        ASSERT_TRUE(opened) << opened.error();
        collector_ = std::move(opened.value());
        services::DevServerSettings settings;
        settings.limits.maxBodyBytes = kLimit;
        server_ = std::make_unique<services::DevServer>(settings);
        collector_->Mount(*server_);
        ASSERT_TRUE(server_->Start());
    }
    void TearDown() override { server_->Stop(); }

    static std::string Batch(size_t padding) {
        return nlohmann::json{{"records",
                               {{{"id", "s-1"},
                                 {"seq", 1},
                                 {"session", "s"},
                                 {"service", "bytebrew"},
                                 {"name", "level_started"},
                                 {"pad", std::string(padding, 'x')}}}}}
            .dump();
    }
    services::HttpResponse PostBatch(std::string body) {
        services::HttpRequest r;
        r.method = services::HttpMethod::Post;
        r.url = server_->Url() + "/analytics/batch";
        r.body = std::move(body);
        return services::PerformBlocking(r);
    }
    // A raw request's status line and headers, as far as the server answers within 10 s.
    std::string RawExchange(const std::string& request) {
        RawConnection c(server_->Port());
        EXPECT_TRUE(c.Send(request));
        return c.Read(std::chrono::seconds(10), [](const std::string& got) {
            return got.find("\r\n\r\n") != std::string::npos;
        });
    }

    std::unique_ptr<services::Collector> collector_;
    std::unique_ptr<services::DevServer> server_;
};

// A 256 MB batch used to be taken whole (and the server's memory stayed at its size).
TEST_F(DevServerBodyLimit, ABodyOverTheLimitIsRefusedWithoutBeingKept) {
    const auto over = PostBatch(Batch(kLimit));
    EXPECT_EQ(over.status, 413) << over.message;
    EXPECT_NE(over.body.find("65536 bytes"), std::string::npos) << over.body;
    EXPECT_EQ(collector_->Total(), 0);

    const auto within = PostBatch(Batch(kLimit - 200));
    EXPECT_EQ(within.status, 200) << within.body;
    EXPECT_EQ(collector_->Total(), 1);
}

TEST_F(DevServerBodyLimit, BodiesThatAreHugeUnannouncedOrUnmeasuredAreRefusedBeforeTheyArrive) {
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    };
    const std::string head = "POST /analytics/batch HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const Case& c : {
             // The client waits for leave to send 256 MB and is told no at once.
             Case{"declared 256 MB",
                  head + "Content-Length: 268435456\r\nExpect: 100-continue\r\n\r\n",
                  "HTTP/1.1 413"},
             // Read until the client closes, these would be kept whole.
             Case{"chunked", head + "Transfer-Encoding: chunked\r\n\r\n10\r\n", "HTTP/1.1 411"},
             Case{"no length", head + "\r\n{\"records\": [", "HTTP/1.1 411"},
             Case{"length not a number", head + "Content-Length: lots\r\n\r\n", "HTTP/1.1 400"},
         }) {
        SCOPED_TRACE(c.name);
        const std::string answer = RawExchange(c.request);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        // A complete answer: the client need not wait for the connection to close.
        EXPECT_NE(answer.find("Content-Length: "), std::string::npos) << answer;
    }
    EXPECT_EQ(collector_->Batches(), 0);
    EXPECT_EQ(PostBatch(Batch(10)).status, 200);
}

}  // namespace
