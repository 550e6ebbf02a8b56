/*
 * Runs the remote configuration service against the in-process development server, from defaults
 * through fetch and activation to the values read. Callbacks arrive while the fixture's queue is
 * drained, so each helper starts a task and drains until it has answered. The service's clock is
 * the fixture's now_, which tests move by hand, while waiting for replies takes real time. Two
 * further tests need no server: one parses documents directly, the other fetches without an
 * address.
 */
#include "services/remote_config/RemoteConfigService.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/ServerFixture.h"

namespace {

using services::ConfigFault;
using services::FetchFailureReason;
using services::LastFetchStatus;
using services::TaskStatus;

class RemoteConfigServiceTest : public testing_support::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Server().SetGroupValues("default", {{"ad_delay", 45}, {"rate_us_view", "10_3"}});
        service_ = std::make_unique<services::RemoteConfigService>(http_, Queue(),
                                                                   Server().Url() + "/config");
        // The lambda reads now_ at every call, so adding to now_ moves the service's time with no
        // sleeping.
        service_->SetClock([this] { return now_; });
        std::optional<TaskStatus> set;
        service_->SetDefaultsAsync({{"ad_delay", int32_t{30}},
                                    {"enable_ad_break", std::string("true")},
                                    {"big", int64_t{1} << 40}},
                                   [&](TaskStatus s) { set = s; });
        ASSERT_TRUE(DrainUntil([&] { return set.has_value(); }));
        // An interval of 0 lets each Fetch ask the server again; the test of the interval sets its
        // own.
        service_->SetConfigSettingsAsync(
            {.fetchTimeoutInMilliseconds = 1000, .minimumFetchInternalInMilliseconds = 0}, nullptr);
    }

    // If no answer comes within DrainUntil's limit, the result is Canceled, which no test here
    // expects, so the caller's comparison fails as well.
    TaskStatus Fetch() {
        std::optional<TaskStatus> status;
        service_->FetchAsync([&](TaskStatus s) { status = s; });
        EXPECT_TRUE(DrainUntil([&] { return status.has_value(); }));
        return status.value_or(TaskStatus::Canceled);
    }
    void Activate() {
        bool done = false;
        service_->ActivateAsync([&](bool) { done = true; });
        EXPECT_TRUE(DrainUntil([&] { return done; }));
    }
    std::string Value(const char* key) { return service_->GetValue(key).StringValue(); }

    std::chrono::system_clock::time_point now_ =
        std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
    // Declared before service_, which is built with it, so that it is destroyed after the service.
    services::HttpClient http_{Queue()};
    std::unique_ptr<services::RemoteConfigService> service_;
};

TEST_F(RemoteConfigServiceTest, FetchedValuesCountOnlyOnceActivatedAndDefaultsFillTheGaps) {
    EXPECT_EQ(Value("ad_delay"), "30");
    EXPECT_EQ(Fetch(), TaskStatus::Completed);
    EXPECT_EQ(service_->Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service_->Info().fetchTime, now_);
    EXPECT_EQ(Value("ad_delay"), "30") << "not active before Activate";
    Activate();
    EXPECT_EQ(Value("ad_delay"), "45");
    EXPECT_EQ(service_->GetValue("ad_delay").LongValue(), 45);
    EXPECT_EQ(Value("rate_us_view"), "10_3");
    EXPECT_EQ(service_->GetValue("rate_us_view").LongValue(), 0) << "not a whole number";
    EXPECT_EQ(Value("ab_test_group"), "default");
    EXPECT_EQ(Value("enable_ad_break"), "true") << "the default of a key the server omits";
    // This key is set only among the defaults; 1 << 40 is 1099511627776, so a value cut to 32 bits
    // would show as 0.
    EXPECT_EQ(service_->GetValue("big").LongValue(), int64_t{1} << 40);
    EXPECT_FALSE(service_->GetValue("unknown").Found());
    EXPECT_EQ(service_->GetValue("unknown").LongValue(), 0);
}

// Every broken answer fails the fetch with its reason and leaves the active values alone.
TEST_F(RemoteConfigServiceTest, BrokenAnswersFailAndKeepTheActiveSet) {
    ASSERT_EQ(Fetch(), TaskStatus::Completed);
    Activate();
    // The server now offers 99, so a broken answer that got through would show after the Activate
    // below as something other than 45.
    Server().SetGroupValues("default", {{"ad_delay", 99}});
    struct Case {
        ConfigFault fault;
        int value;
        FetchFailureReason reason;
    };
    const Case cases[] = {
        {ConfigFault::Delay, 3000, FetchFailureReason::Error},  // past the 1 s time-out
        {ConfigFault::Fail, 0, FetchFailureReason::Error},
        {ConfigFault::Malformed, 0, FetchFailureReason::Error},
        {ConfigFault::Truncated, 0, FetchFailureReason::Error},
        {ConfigFault::CloseMidBody, 0, FetchFailureReason::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(services::ToString(c.fault)));
        Server().SetFault(c.fault, c.value);
        EXPECT_EQ(Fetch(), TaskStatus::Faulted);
        EXPECT_EQ(service_->Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(service_->Info().lastFetchFailureReason, c.reason);
        EXPECT_FALSE(service_->Info().failureMessage.empty());
        Activate();
        EXPECT_EQ(Value("ad_delay"), "45");
    }
}

TEST_F(RemoteConfigServiceTest, ThrottledUntilRetryAfterWithoutAskingAgain) {
    Server().SetFault(ConfigFault::Throttle, 120);
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
    EXPECT_EQ(service_->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(service_->Info().throttledEndTime, now_ + std::chrono::seconds(120));
    // With the fault off the server would answer, so the failure at 119 s can come only from the
    // service's own waiting.
    Server().SetFault(ConfigFault::None);
    const int asked = Server().ConfigRequests();
    now_ += std::chrono::seconds(119);
    EXPECT_EQ(Fetch(), TaskStatus::Faulted);
    EXPECT_EQ(service_->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(Server().ConfigRequests(), asked);
    // 119 + 1 = 120 s reaches throttledEndTime exactly, and that moment already counts as free.
    now_ += std::chrono::seconds(1);
    EXPECT_EQ(Fetch(), TaskStatus::Completed);
}

TEST_F(RemoteConfigServiceTest, MinimumFetchIntervalAnswersFromTheLastFetch) {
    service_->SetConfigSettingsAsync(
        {.fetchTimeoutInMilliseconds = 1000, .minimumFetchInternalInMilliseconds = 3600 * 1000},
        nullptr);
    ASSERT_EQ(Fetch(), TaskStatus::Completed);
    const int asked = Server().ConfigRequests();
    // now_ has not moved, so this falls within the hour (3600 * 1000 ms) and completes with no new
    // request.
    EXPECT_EQ(Fetch(), TaskStatus::Completed);
    EXPECT_EQ(Server().ConfigRequests(), asked);
}

TEST(RemoteConfigDocument, OnlyAValuesObjectOfScalarsIsAccepted) {
    std::string error;
    auto good = services::ParseConfigDocument(
        R"({"values": {"a": "x", "b": 12, "c": true, "d": -3}})", error);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->at("a"), "x");
    EXPECT_EQ(good->at("b"), "12");
    EXPECT_EQ(good->at("c"), "true");
    EXPECT_EQ(good->at("d"), "-3");
    // In turn: no text, two cut-off documents, a wrong root, a misspelt "values", an array in its
    // place, a nested object and a null.
    for (const char* bad :
         {"", "{", R"({"values": {"a": 1)", "[]", R"({"value": {}})", R"({"values": []})",
          R"({"values": {"a": {"b": 1}}})", R"({"values": {"a": null}})"}) {
        SCOPED_TRACE(bad);
        // Otherwise the message left by the document before could satisfy the last check.
        error.clear();
        EXPECT_FALSE(services::ParseConfigDocument(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(RemoteConfigNoAddress, FetchFailsAtOnce) {
    auto queue = std::make_shared<engine::MainThreadQueue>();
    services::HttpClient http(queue);
    services::RemoteConfigService service(http, queue, "");
    EXPECT_FALSE(service.Configured());
    std::optional<TaskStatus> status;
    service.FetchAsync([&](TaskStatus s) { status = s; });
    queue->Drain();
    // An optional still empty would compare unequal too, so a callback that never ran fails here.
    EXPECT_EQ(status, TaskStatus::Faulted);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
}

}  // namespace
