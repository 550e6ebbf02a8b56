/*
 * Checks which web pages may talk to the development server, first in the parsing of origins and
 * then over real HTTP. The server tests mount an in-memory collector on a running server and set
 * the `Origin` header by hand, as a browser would. They read the status and the access-control
 * headers of each reply, and use the collector's total and the server's request count to see
 * whether a route ran. Leaving the header out stands for a client that is not a web page.
 */
#include "services/devserver/CorsPolicy.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include "services/devserver/Collector.h"
#include "services/devserver/DevServer.h"

namespace {

using services::CorsPolicy;

// An origin is brought to one spelling: scheme and host in lower case, no trailing slash, and no
// port when it is the scheme's default, 80 for http or 443 for https. Browsers send that spelling,
// so an entry kept in any other would not equal the header.
TEST(CorsPolicy, OriginsAreTakenInTheFormBrowsersSendAndNothingElse) {
    struct Case {
        const char* text;
        const char* origin;  // null: refused
        // A piece of the expected error text; it is left empty for the accepted cases, which never
        // look at it.
        const char* why = "";
    };
    for (const Case& c : {
             Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
             Case{"HTTP://LocalHost:8080/", "http://localhost:8080"},
             Case{"https://game.example:443", "https://game.example"},
             Case{"http://game.example:80", "http://game.example"},
             Case{"http://[::1]:8080", "http://[::1]:8080"},
             Case{"*", nullptr, "every web page"},
             Case{"null", nullptr, "not an http"},
             Case{"file://", nullptr, "not an http"},
             Case{"http://127.0.0.1:8080/game", nullptr, "path"},
             Case{"http://user@127.0.0.1", nullptr, "user name"},
             Case{"http://127.0.0.1:0", nullptr, "port"},
             Case{"http://127.0.0.1:99999", nullptr, "port"},
             Case{"http://", nullptr, "host"},
             Case{"http://bad host", nullptr, "host"},
         }) {
        SCOPED_TRACE(c.text);
        auto parsed = CorsPolicy::ParseOrigin(c.text);
        if (c.origin) {
            ASSERT_TRUE(parsed) << parsed.error();
            EXPECT_EQ(parsed.value(), c.origin);
        } else {
            ASSERT_FALSE(parsed) << parsed.value();
            // The reason is checked as well as the refusal, so a text turned down for the wrong
            // cause fails: port 99999, above the highest port 65535, must be reported as a port
            // problem.
            EXPECT_NE(parsed.error().find(c.why), std::string::npos) << parsed.error();
        }
    }
}

// The development server with its collector, allowing one page origin.
class CorsServerTest : public ::testing::Test {
protected:
    static constexpr const char* kPage = "http://127.0.0.1:8080";

    void SetUp() override {
        auto opened = services::Collector::Open(":memory:");
        ASSERT_TRUE(opened) << opened.error();
        collector_ = std::move(opened.value());
        Start({kPage});
    }
    // Can be called again within a test to change the allowed origins: the old server is stopped
    // and replaced, while the collector and its records carry over. The collector is mounted
    // before the server starts, and the client is made last because it needs the port of the
    // running server.
    void Start(std::vector<std::string> origins) {
        if (server_) server_->Stop();
        services::DevServerSettings settings;
        settings.allowedOrigins = std::move(origins);
        server_ = std::make_unique<services::DevServer>(settings);
        collector_->Mount(*server_);
        auto started = server_->Start();
        ASSERT_TRUE(started) << started.error();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    }
    // A null `origin` sends no `Origin` header at all, which is different from the text "null"
    // that browsers send for pages without a usable origin.
    httplib::Result Get(const std::string& path, const char* origin) {
        httplib::Headers h;
        if (origin) h.emplace("Origin", origin);
        return client_->Get(path.c_str(), h);
    }
    httplib::Result Post(const std::string& path, const char* origin, const std::string& body,
                         const char* type = "application/json") {
        httplib::Headers h;
        if (origin) h.emplace("Origin", origin);
        return client_->Post(path.c_str(), h, body, type);
    }
    // Asks what a browser asks before a page may post JSON to another origin: whether the POST
    // method and the `Content-Type` header are allowed.
    httplib::Result Preflight(const std::string& path, const char* origin) {
        return client_->Options(path.c_str(), {{"Origin", origin},
                                               {"Access-Control-Request-Method", "POST"},
                                               {"Access-Control-Request-Headers", "content-type"}});
    }
    // A batch of one valid record, so each one stored raises the collector's total by exactly 1.
    static std::string Batch(const std::string& id) {
        return R"({"records":[{"id":")" + id +
               R"(","seq":1,"session":"s","service":"bytebrew","name":"x"}]})";
    }

    // Members are destroyed in reverse order, so the client goes first, then the server, and the
    // collector mounted on it last.
    std::unique_ptr<services::Collector> collector_;
    std::unique_ptr<services::DevServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(CorsServerTest, TheAllowedPageReadsTheConfigurationAndPostsBatchesAfterItsPreflight) {
    auto pre = Preflight("/analytics/batch", kPage);
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->status, 204);
    // Browsers reject a reply that carries this header twice, so the count is checked besides the
    // value.
    EXPECT_EQ(pre->get_header_value_count("Access-Control-Allow-Origin"), 1u);
    EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), kPage);
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Methods").find("POST"),
              std::string::npos);
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Content-Type"),
              std::string::npos);

    auto config = Get("/config", kPage);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(config->get_header_value("Access-Control-Allow-Origin"), kPage);
    // Tells caches that the answer depends on the `Origin` header, so that one page's copy is not
    // handed to another.
    EXPECT_EQ(config->get_header_value("Vary"), "Origin");
    // The throttled answer's Retry-After must be readable by the page's script.
    EXPECT_NE(config->get_header_value("Access-Control-Expose-Headers").find("Retry-After"),
              std::string::npos);

    // The preflight alone is not enough: the real reply must carry the allowing header too, or the
    // browser withholds it from the script.
    auto batch = Post("/analytics/batch", kPage, Batch("s-1"));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->status, 200) << batch->body;
    EXPECT_EQ(batch->get_header_value("Access-Control-Allow-Origin"), kPage);
    EXPECT_EQ(collector_->Total(), 1);
}

// Another page is refused before any route runs, so it can neither read an answer nor make the
// server act (a form's plain-text POST needs no preflight).
TEST_F(CorsServerTest, OtherOriginsAreRefusedBeforeAnythingHappens) {
    // An origin matches only as a whole. The second differs from the allowed page in its port
    // alone, and the third in its host name, although `localhost` usually means the same machine.
    for (const char* origin :
         {"http://evil.example", "http://127.0.0.1:8081", "http://localhost:8080", "null"}) {
        SCOPED_TRACE(origin);
        const auto refused = [](const httplib::Result& reply) {
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 403);
            EXPECT_FALSE(reply->has_header("Access-Control-Allow-Origin"));
        };
        refused(Preflight("/analytics/batch", origin));
        refused(Get("/config", origin));
        // The body is a valid batch, so the total of 0 below comes from the refusal and not from a
        // bad record.
        refused(Post("/analytics/batch", origin, Batch("e-1"), "text/plain"));
    }
    EXPECT_EQ(server_->ConfigRequests(), 0);
    EXPECT_EQ(collector_->Total(), 0);

    // Tools and the native game send no origin and are served as always.
    auto tool = Get("/config", nullptr);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->status, 200);
    EXPECT_FALSE(tool->has_header("Access-Control-Allow-Origin"));
}

TEST_F(CorsServerTest, TheSwitchesRefuseEveryPageAndByDefaultNoPageIsAllowed) {
    // Even the allowed page gets 403 on these two routes, which switch faults on and off.
    for (const char* path : {"/control", "/analytics/control"}) {
        auto reply = Post(path, kPage, R"({"fault": "fail"})");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 403) << path;
    }
    EXPECT_EQ(Get("/config", nullptr)->status, 200);  // the fault was not switched on

    // With an empty list, the page that was allowed until now is refused, its preflight included.
    Start({});
    EXPECT_EQ(Get("/config", kPage)->status, 403);
    EXPECT_EQ(Preflight("/config", kPage)->status, 403);
}

// The list is checked when the server starts, not when it is constructed, and the error carries
// the same reason that `ParseOrigin` gives for "*".
TEST_F(CorsServerTest, ABadAllowedOriginStopsTheStartWithItsReason) {
    services::DevServerSettings settings;
    settings.allowedOrigins = {"*"};
    services::DevServer server(settings);
    auto started = server.Start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find("every web page"), std::string::npos) << started.error();
}

}  // namespace
