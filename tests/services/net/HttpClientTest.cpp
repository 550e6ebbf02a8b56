#include "services/net/HttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "tests/support/ServerFixture.h"

namespace {

using services::ConfigFault;
using services::HttpError;
using services::HttpRequest;
using services::HttpResponse;

class HttpClientTest : public testing_support::ServerFixture {
protected:
    // Sends `request` and waits for its one reply.
    HttpResponse Exchange(HttpRequest request) {
        std::optional<HttpResponse> reply;
        int calls = 0;
        http_.Send(std::move(request), [&](const HttpResponse& r) {
            reply = r;
            ++calls;
        });
        EXPECT_TRUE(DrainUntil([&] { return reply.has_value(); }));
        // Nothing more arrives for the same request.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Queue()->Drain();
        EXPECT_EQ(calls, 1);
        return reply.value_or(HttpResponse{});
    }
    HttpRequest Get(const char* path) {
        HttpRequest r;
        r.url = Server().Url() + path;
        return r;
    }

    services::HttpClient http_{Queue()};
};

TEST_F(HttpClientTest, GetReturnsStatusBodyAndHeadersOnTheDrainingThread) {
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    std::optional<HttpResponse> reply;
    http_.Send(Get("/config"), [&](const HttpResponse& r) {
        ranOn = std::this_thread::get_id();
        reply = r;
    });
    ASSERT_TRUE(DrainUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(ranOn, caller);
    EXPECT_TRUE(reply->Ok()) << reply->message;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->Header("content-type"), "application/json");
    EXPECT_NE(reply->body.find("\"values\""), std::string::npos);
}

TEST_F(HttpClientTest, PostSendsItsBody) {
    HttpRequest r = Get("/control");
    r.method = services::HttpMethod::Post;
    r.body = R"({"group": "test_b"})";
    HttpResponse reply = Exchange(r);
    EXPECT_EQ(reply.status, 200) << reply.message << reply.body;
    EXPECT_NE(reply.body.find("test_b"), std::string::npos);
    EXPECT_EQ(Server().Document()["values"]["ab_test_group"], "test_b");
}

// Each way an exchange can fail names itself; a complete non-2xx answer is not an error.
TEST_F(HttpClientTest, FailuresAreReportedNotThrown) {
    struct Case {
        const char* name;
        ConfigFault fault;
        int faultValue;
        long totalTimeoutMs;
        std::size_t maxBody;
        HttpError error;
        int status;
    };
    const Case cases[] = {
        {"server error", ConfigFault::Fail, 0, 5000, 1 << 20, HttpError::None, 500},
        {"throttled", ConfigFault::Throttle, 7, 5000, 1 << 20, HttpError::None, 429},
        {"too slow", ConfigFault::Delay, 3000, 200, 1 << 20, HttpError::Timeout, 0},
        {"cut mid-body", ConfigFault::CloseMidBody, 0, 5000, 1 << 20, HttpError::Transfer, 0},
        {"too large", ConfigFault::None, 0, 5000, 16, HttpError::TooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server().SetFault(c.fault, c.faultValue);
        HttpRequest r = Get("/config");
        r.totalTimeoutMs = c.totalTimeoutMs;
        r.maxBodyBytes = c.maxBody;
        HttpResponse reply = Exchange(r);
        EXPECT_EQ(reply.error, c.error) << reply.message;
        EXPECT_EQ(reply.status, c.status);
        EXPECT_FALSE(reply.Ok());
        if (c.error != HttpError::None) {
            EXPECT_TRUE(reply.body.empty());
            EXPECT_FALSE(reply.message.empty());
        }
        if (c.fault == ConfigFault::Throttle) {
            EXPECT_EQ(reply.Header("retry-after"), "7");
        }
    }
}

TEST_F(HttpClientTest, BadAddressesAndClosedPortsFailWithoutTraffic) {
    for (const char* url :
         {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://", "http://127.0.0.1/a b"}) {
        SCOPED_TRACE(url);
        HttpRequest r;
        r.url = url;
        EXPECT_EQ(Exchange(r).error, HttpError::BadUrl);
    }
    // A port nobody listens on: the server's own port after it stopped.
    const std::string url = Server().Url() + "/config";
    Server().Stop();
    HttpRequest r;
    r.url = url;
    EXPECT_EQ(Exchange(r).error, HttpError::Connect);
}

// A client that goes away with a request on hold cancels it at once and never calls back.
TEST(HttpClientLifetime, DestroyingTheClientCancelsAndDropsTheReply) {
    services::DevServer server;
    ASSERT_TRUE(server.Start());
    server.SetFault(ConfigFault::Hang);
    auto queue = std::make_shared<engine::MainThreadQueue>();
    bool called = false;
    const auto start = std::chrono::steady_clock::now();
    {
        services::HttpClient http(queue);
        HttpRequest r;
        r.url = server.Url() + "/config";
        r.totalTimeoutMs = 30000;
        http.Send(r, [&](const HttpResponse&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(http.InFlight(), 1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    queue->Drain();
    EXPECT_FALSE(called);
    server.Stop();
}

}  // namespace
