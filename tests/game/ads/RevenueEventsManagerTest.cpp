/*
 * Checks how advert revenue is turned into analytics records, one for Firebase and one for Adjust
 * per impression. Max impressions arrive through MaxRevenueFeed once Initialize has subscribed to
 * it, while Admob impressions are handed straight to ReportRevenue_Admob. Both paths end in the
 * fixture's sink, which the tests read back as JSON. The field order matters in the Max test,
 * because it compares the dumped text.
 */
#include "game/ads/RevenueEventsManager.h"

#include <gtest/gtest.h>

#include "tests/support/AnalyticsFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using services::AnalyticsService;

class RevenueEventsManagerTest : public ::testing::Test, public testing_support::AnalyticsFixture {
protected:
    // Returns the single Firebase record and fails the test when there is none or more than one.
    // EXPECT is used because ASSERT cannot appear in a function that returns a value, so the empty
    // case needs its own return to avoid indexing an empty list.
    Json Firebase() {
        auto events = sink_.Of(AnalyticsService::Firebase);
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? Json() : events[0];
    }
    // Works like Firebase() for the Adjust record, with the same demand for exactly one.
    Json Adjust() {
        auto events = sink_.Of(AnalyticsService::Adjust);
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? Json() : events[0];
    }
};

TEST_F(RevenueEventsManagerTest, AdImpressionCarriesItsSixParametersInOrder) {
    RevenueEventsManager::Initialize();
    // The second argument differs from the unit in the record, so finding banner-unit-7 below
    // proves that the unit name comes from the record.
    services::MaxRevenueFeed::Publish(services::MaxAdKind::Banner, "ignored",
                                      {"banner-unit-7", "Google AdMob", "BANNER", 0.0125});
    // ASSERT stops the test here if records are lacking, since the next line indexes the list.
    ASSERT_EQ(sink_.events.size(), 2u);
    EXPECT_EQ(sink_.events[0].service, AnalyticsService::Firebase);  // Firebase first, then Adjust
    // ordered_json keeps insertion order, so comparing the dumped text also checks the order of
    // the keys and parameters.
    EXPECT_EQ(
        Firebase().dump(),
        R"({"type":"event","name":"ad_impression","params":[["ad_platform","AppLovin"],)"
        R"(["ad_source","Google AdMob"],["ad_unit_name","banner-unit-7"],["ad_format","BANNER"],)"
        R"(["value",0.0125],["currency","USD"]]})");
    EXPECT_EQ(
        Adjust().dump(),
        R"({"type":"ad_revenue","name":"ad_revenue","source":"applovin_max_sdk","revenue":0.0125,)"
        R"("currency":"USD","network":"Google AdMob","ad_unit":"banner-unit-7"})");
}

// Four kinds published once each must give four records per service. If the second Initialize
// subscribed again, there would be eight.
TEST_F(RevenueEventsManagerTest, EveryMaxKindIsHeardOnceEvenAfterARepeatedInitialize) {
    RevenueEventsManager::Initialize();
    RevenueEventsManager::Initialize();
    for (auto kind : {services::MaxAdKind::Interstitial, services::MaxAdKind::Rewarded,
                      services::MaxAdKind::Banner, services::MaxAdKind::MRec})
        services::MaxRevenueFeed::Publish(kind, "u", {"u", "net", "F", 0.5});
    EXPECT_EQ(sink_.Of(AnalyticsService::Firebase).size(), 4u);
    EXPECT_EQ(sink_.Of(AnalyticsService::Adjust).size(), 4u);
}

// One Admob impression and what it should become. The field expected is the amount in currency
// units, already rounded to single precision and then widened to double.
struct AdmobCase {
    const char* label;
    int64_t micros;
    const char* currency;
    AdFormat format;
    const char* formatText;
    double expected;
};

TEST_F(RevenueEventsManagerTest, AdmobImpressionsAreReportedInSinglePrecisionAndInDollarsToAdjust) {
    // The amounts are divided as floats: 1234567 micros give the float nearest to 1.234567, which
    // can be off by about 6e-8, so the expected value repeats the same float division. 2500000
    // micros give exactly 2.5 and can be written as a literal.
    const AdmobCase cases[] = {
        {"1234567 micros", 1234567, "USD", AdFormat::Rewarded, "Admob_Rewarded",
         static_cast<double>(1234567.0f / 1000000.0f)},
        {"in euros", 2500000, "EUR", AdFormat::Interstitial, "Admob_Interstitial", 2.5},
        {"banner", 1, "USD", AdFormat::Banner, "Admob_Banner",
         static_cast<double>(1.0f / 1000000.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Firebase() and Adjust() demand exactly one record each, so records of the previous case
        // must go first.
        sink_.events.clear();
        const AdImpressionData data("ca-app-pub-unit", c.format);
        RevenueEventsManager::ReportRevenue_Admob({c.micros, c.currency}, &data);
        const Json fb = Firebase();
        const Json& p = fb["params"];
        ASSERT_EQ(p.size(), 6u);
        EXPECT_EQ(p[0], Json::array({"ad_platform", "Admob"}));
        EXPECT_EQ(p[1], Json::array({"ad_source", "Simple Admob"}));
        EXPECT_EQ(p[2], Json::array({"ad_unit_name", "ca-app-pub-unit"}));
        EXPECT_EQ(p[3], Json::array({"ad_format", c.formatText}));
        EXPECT_EQ(p[4][0], "value");
        EXPECT_DOUBLE_EQ(p[4][1].get<double>(), c.expected);
        // Compares with the amount computed in double precision; the tolerance leaves room for the
        // float rounding.
        EXPECT_NEAR(p[4][1].get<double>(), static_cast<double>(c.micros) / 1e6, 1e-6);
        EXPECT_EQ(p[5], Json::array({"currency", c.currency}));
        const Json adj = Adjust();
        EXPECT_EQ(adj["source"], "admob_sdk");
        EXPECT_EQ(adj["currency"], "USD");
        EXPECT_DOUBLE_EQ(adj["revenue"].get<double>(), c.expected);
        // Unlike the Max records, Admob ones leave these two keys out altogether.
        EXPECT_FALSE(adj.contains("network"));
        EXPECT_FALSE(adj.contains("ad_unit"));
    }
}

// With a null record the impression is still sent to both services: the format keeps its Admob_
// prefix with nothing after it, and 1000000 micros still become 1.0.
TEST_F(RevenueEventsManagerTest, AnAdmobImpressionWithoutItsRecordStillReports) {
    RevenueEventsManager::ReportRevenue_Admob({1000000, "USD"}, nullptr);
    const Json fb = Firebase();
    EXPECT_EQ(fb["params"][2], Json::array({"ad_unit_name", ""}));
    EXPECT_EQ(fb["params"][3], Json::array({"ad_format", "Admob_"}));
    EXPECT_EQ(Adjust()["revenue"], 1.0);
}

}  // namespace
