// The rating prompt's pacing and its stars, through the real star buttons.
#include "engine/ui/Picture.h"
#include "engine/ui/Text.h"
#include "game/screens/GameRateSystem.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

// The saved pacing values, Rated and RateLevel, are set before StartAt, since starting the level
// is what schedules the prompt; the tests then wait past its delay and look at the panel. Stars
// and Message read the widgets themselves, so the checks see what the player sees.
class RatePromptTest : public testing_support::ScreensFixture {
protected:
    std::vector<std::string> Stars() {
        std::vector<std::string> out;
        for (int i = 1; i <= 5; ++i)
            out.push_back(
                Named("Star" + std::to_string(i))->GetComponent<engine::Picture>()->sprite);
        return out;
    }
    std::string Message() { return Named("TxtMsg")->GetComponent<engine::Text>()->text; }
};

TEST_F(RatePromptTest, OpensAtItsLevelAfterThreeQuartersOfASecond) {
    GlobalPrefs::RateLevel(17);
    StartAt(18);
    // Already moved on from 17 while the prompt is still hidden, so the interval counts from
    // scheduling, not from an answer.
    EXPECT_EQ(GlobalPrefs::RateLevel(), 22);
    Seconds(0.7);
    EXPECT_FALSE(Shown("Rate"));
    Seconds(0.1);
    EXPECT_TRUE(Shown("Rate"));
}

TEST_F(RatePromptTest, PacedByTheIntervalAndNeverAfterAHighRating) {
    struct Case {
        int rated, level, rateLevel;
        bool shows;
    };
    // Level 18 is short of 22; level 23 is past it and shows, unless the saved rating is 7; level
    // 5 stays quiet even with a RateLevel of 0.
    for (Case c : {Case{0, 18, 22, false}, Case{0, 23, 22, true}, Case{7, 23, 22, false},
                   Case{0, 5, 0, false}}) {
        // Clears what the previous case saved, so it must come before the setters.
        engine::Prefs::DeleteAll();
        GlobalPrefs::Rated(c.rated);
        GlobalPrefs::RateLevel(c.rateLevel);
        StartAt(c.level);
        Seconds(1);
        EXPECT_EQ(Shown("Rate"), c.shows) << "rated " << c.rated << " level " << c.level;
    }
}

TEST_F(RatePromptTest, ThreeStarsThankWithoutTheStoreFourOpenItForGood) {
    GlobalPrefs::RateLevel(17);
    StartAt(18);
    Seconds(1);
    ASSERT_TRUE(Shown("Rate"));
    auto* rate = Named("Rate")->GetComponent<GameRateSystem>();
    EXPECT_EQ(Message(), rate->msgDefault);
    ASSERT_TRUE(Click("Star3"));
    EXPECT_EQ(Stars(), (std::vector<std::string>{"star_filled", "star_filled", "star_filled",
                                                 "star_empty", "star_empty"}));
    EXPECT_EQ(Message(), rate->msgTy);
    EXPECT_TRUE(opened.empty());
    // An unchanged 0 lets the prompt return later, whereas four stars store the 7 that silences
    // it.
    EXPECT_EQ(GlobalPrefs::Rated(), 0);
    // 0.9 s and then 0.2 s more bracket the one-second close.
    Seconds(0.9);
    EXPECT_TRUE(Shown("Rate"));
    Seconds(0.2);
    EXPECT_FALSE(Shown("Rate"));

    // Reopened: empty stars and the question again.
    Named("Rate")->SetActive(true);
    EXPECT_EQ(Stars(), std::vector<std::string>(5, "star_empty"));
    EXPECT_EQ(Message(), rate->msgDefault);
    ASSERT_TRUE(Click("Star4"));
    EXPECT_EQ(GlobalPrefs::Rated(), 7);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=" + engine::Url::ApplicationId());
    Seconds(1.1);
    EXPECT_FALSE(Shown("Rate"));
}

}  // namespace
