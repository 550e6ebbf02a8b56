/*
 * Runs the advert simulation on hand-pumped time, so delays and countdowns pass as fast as the
 * test asks. Settings text goes through the parser, outcomes are drawn from a seed or a script,
 * and a MAX rewarded advert goes from a failed show through loading to its close. Callbacks append
 * to local lists, which lets the tests compare what fired and in which order.
 */
#include "services/ads/AdSimulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads/AdServices.h"
#include "services/ads/AdSimSettings.h"
#include "services/analytics/MaxRevenueFeed.h"

namespace {

using services::AdSimSettings;

TEST(AdSimSettingsTest, ParsesTheFlagAndNamesBadPairs) {
    auto ok = AdSimSettings::Parse("fill=0.8,delay=1.5,fail=0.05,seed=7");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_DOUBLE_EQ(ok.value().fill, 0.8);
    EXPECT_DOUBLE_EQ(ok.value().delay, 1.5);
    EXPECT_DOUBLE_EQ(ok.value().fail, 0.05);
    EXPECT_EQ(ok.value().seed, 7u);
    EXPECT_TRUE(AdSimSettings::Parse(""));
    // Values on the edge that still parse: the seed 4294967295 is 2^32 - 1, the most 32 bits hold,
    // while the list below refuses 4294967296, one more.
    auto edges =
        AdSimSettings::Parse("delay=3600,countdown=0,seed=4294967295,consent=0,threaded=1");
    ASSERT_TRUE(edges) << edges.error();
    EXPECT_EQ(edges.value().seed, 4294967295u);
    EXPECT_FALSE(edges.value().consent);
    EXPECT_TRUE(edges.value().threaded);
    // Past the plain ranges: infinities, numbers too big for the countdown's whole seconds or the
    // seed's 32 bits, switches other than 0 and 1, hexadecimal.
    for (const char* bad : {"fill=2", "fill", "delay=-1", "colour=3", "fail=abc", "delay=inf",
                            "fill=nan", "countdown=1e308", "countdown=3600.5", "seed=1e308",
                            "seed=-1", "seed=1.5", "seed=4294967296", "consent=2", "threaded=-1",
                            "autoclose=0.5", "delay=0x10", "delay= 1"}) {
        auto r = AdSimSettings::Parse(bad);
        EXPECT_FALSE(r) << bad;
        // The message must quote the pair exactly as written, so "delay= 1" is looked for with its
        // space.
        EXPECT_NE(r.error().find(bad), std::string::npos) << r.error();
    }
}

// Two simulations built from equal settings must give the same 20 draws. A fill of 0.5 makes both
// outcomes likely, so the comparison says more than it would at 0 or 1.
TEST(AdSimulationTest, SameSeedSameOutcomesAndScriptsComeFirst) {
    AdSimSettings s;
    s.fill = 0.5;
    s.seed = 3;
    services::AdSimulation a(s), b(s);
    std::vector<bool> ra, rb;
    for (int i = 0; i < 20; ++i) {
        ra.push_back(a.DrawLoad());
        rb.push_back(b.DrawLoad());
    }
    EXPECT_EQ(ra, rb);
    // Scripted outcomes are used up in the order given, ahead of the random draws: two loads give
    // false, then true. Shows have a script of their own.
    a.ScriptLoads({false, true});
    a.ScriptShows({false});
    EXPECT_FALSE(a.DrawLoad());
    EXPECT_TRUE(a.DrawLoad());
    EXPECT_FALSE(a.DrawShow());
}

// A MAX rewarded advert pays its impression when shown and rewards only a full countdown.
TEST(AdSimulationTest, MaxRewardedPaysOnlyAfterTheCountdown) {
    AdSimSettings s;
    s.fill = 1;
    s.delay = 1;
    s.countdown = 5;
    services::SimulatedAdServices ads(s);
    std::vector<std::string> events;
    services::MaxListener l;
    l.OnRewardedLoaded = [&](const std::string&) { events.push_back("loaded"); };
    l.OnRewardedReceivedReward = [&](const std::string&) { events.push_back("reward"); };
    l.OnRewardedHidden = [&](const std::string&) { events.push_back("hidden"); };
    l.OnRewardedDisplayFailed = [&](const std::string&) { events.push_back("failed"); };
    ads.Max().Subscribe(l);
    int paid = 0;
    double revenue = 0;
    // The feed is reached through static calls and the handler writes to locals of this test, so
    // it must be unsubscribed before they go. The checks are all EXPECT, so a failed one still
    // reaches that line.
    int sub = services::MaxRevenueFeed::Subscribe(
        services::MaxAdKind::Rewarded, [&](const std::string&, const services::MaxAdInfo& info) {
            ++paid;
            revenue = info.Revenue;
        });
    auto& sim = ads.Simulation();
    ads.Max().ShowRewarded("u", "p", "");
    EXPECT_EQ(events, std::vector<std::string>{"failed"}) << "nothing loaded";
    events.clear();
    ads.Max().LoadRewarded("u");
    // The load takes 1 s: after 0.5 s the advert is not ready, after 1.5 s in all it is.
    sim.Pump(0.5);
    EXPECT_FALSE(ads.Max().IsRewardedReady("u"));
    sim.Pump(1.0);
    EXPECT_TRUE(ads.Max().IsRewardedReady("u"));
    ads.Max().ShowRewarded("u", "p", "");
    // No time has been pumped since the show, so the payment cannot depend on the countdown.
    EXPECT_EQ(paid, 1);
    EXPECT_DOUBLE_EQ(revenue, services::SimImpressionRevenue(services::SimAdKind::Rewarded));
    sim.Pump(3);
    EXPECT_FALSE(sim.CloseOffered());
    EXPECT_DOUBLE_EQ(sim.CountdownLeft(), 3);
    sim.Pump(6);
    EXPECT_TRUE(sim.CloseOffered());
    EXPECT_TRUE(sim.Close());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "reward", "hidden"}));
    services::MaxRevenueFeed::Unsubscribe(sub);
}

TEST(AdSimulationTest, ConsentIsAskedOnceAndRemembered) {
    services::AdSimulation sim(AdSimSettings{});
    std::vector<bool> answers;
    sim.AskConsent([&](bool a) { answers.push_back(a); });
    EXPECT_TRUE(sim.ConsentAsked());
    sim.AnswerConsent(false);
    EXPECT_FALSE(sim.ConsentAsked());
    // The second question is answered inside the call from the stored refusal, so one
    // AnswerConsent yields two entries in `answers`.
    sim.AskConsent([&](bool a) { answers.push_back(a); });
    EXPECT_FALSE(sim.ConsentAsked()) << "the stored answer stands";
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

}  // namespace
