/*
 * Exercises the text parsers, dictionary helpers, number formatting, random choice, screen queries
 * and delayed calls of Utility, along with ActionHelper. The parsing and formatting tests are
 * tables of input and expected output and need no engine. The screen tests share process-wide
 * state through a fixture that restores it, and the delay tests run routines on a component in a
 * small scene whose clock moves only when a test advances it.
 */
#include "game/startup/Utility.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/startup/ActionHelper.h"

namespace {

using StringDictionary = Utility::StringDictionary;

TEST(UtilityTest, ToIntAndToLongTakeTheWholePart) {
    // An empty text and a lone "-" both count as zero, and surrounding blanks are dropped. The
    // fraction is cut towards zero, so "-3.5" gives -3 where rounding down would give -4.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"", 0},      {"-", 0},     {"7.9", 7}, {"12", 12},
        {"-3.5", -3}, {" 42 ", 42}, {"+5", 5},  {"2147483647", INT_MAX},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Utility::ToInt(text), expected) << '"' << text << '"';
        EXPECT_EQ(Utility::ToLong(text), expected) << '"' << text << '"';
    }
    // Nine billion does not fit in 32 bits, so this passes only if ToLong works in 64 bits
    // throughout.
    EXPECT_EQ(Utility::ToLong("9000000000.5"), 9000000000LL);
}

TEST(UtilityTest, ToIntRejectsMalformedAndOutOfRangeText) {
    // A fraction needs a digit before the point, so ".5" fails although "7.9" parses. " - " fails
    // too: the zero placeholder must be the bare dash. 2147483648 is INT_MAX + 1 and throws
    // instead of wrapping.
    for (const char* text : {"abc", "7x", "1e3", ".5", " - ", "+-1", "++1", "2147483648"}) {
        EXPECT_THROW((void)Utility::ToInt(text), Utility::FormatError) << '"' << text << '"';
    }
}

TEST(UtilityTest, ToFloatAndToDoubleUseAPointAsDecimalMark) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"", 0}, {"-", 0}, {"1.5", 1.5}, {"-2", -2}, {"1e3", 1000}, {" 0.25 ", 0.25},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_FLOAT_EQ(Utility::ToFloat(text), static_cast<float>(expected)) << text;
        EXPECT_DOUBLE_EQ(Utility::ToDouble(text), expected) << text;
    }
    // 1e39 is well formed but above the largest float, about 3.4e38, so it counts as a format
    // error rather than becoming infinity. A double could hold it, which is why this list is for
    // ToFloat.
    for (const char* text : {"1,5", "abc", "1.5.2", "1e39"}) {
        EXPECT_THROW((void)Utility::ToFloat(text), Utility::FormatError) << text;
    }
}

TEST(UtilityTest, ToBoolAcceptsOnlyTheTwoWords) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"true", true},
        {"FALSE", false},
        {" True ", true},
        {"fAlSe\n", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Utility::ToBool(text), expected) << text;
    // Unlike the number parsers, ToBool has no default: an empty text or "-" throws instead of
    // meaning false.
    for (const char* text : {"", "-", "yes", "1", "truex"}) {
        EXPECT_THROW((void)Utility::ToBool(text), Utility::FormatError) << '"' << text << '"';
    }
}

TEST(UtilityTest, ToListStringKeepsEmptyParts) {
    using List = std::vector<std::string>;
    // The placeholder and the empty text give a list with no parts, not a list holding one empty
    // string. Once there is a separator, a part is kept on both sides of it, even at the end.
    EXPECT_EQ(Utility::ToListString("-"), List{});
    EXPECT_EQ(Utility::ToListString(""), List{});
    EXPECT_EQ(Utility::ToListString("a;;b"), (List{"a", "", "b"}));
    EXPECT_EQ(Utility::ToListString("a;"), (List{"a", ""}));
}

TEST(UtilityTest, ToVector3) {
    // Parts are split at colons and the enclosing brackets are optional. A "-" in one place is
    // zero for that component alone, and parts after the third are ignored.
    const std::vector<std::pair<std::string, engine::Vec3>> cases = {
        {"(1.5:2:-3)", {1.5f, 2, -3}}, {"-", {}}, {"", {}}, {"1:2:3:4", {1, 2, 3}},
        {"1:-:3", {1, 0, 3}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Utility::ToVector3(text), expected) << text;
    // Fewer than three parts is an error, and so is an opening bracket without its closing one.
    // "()" throws as well, although a wholly empty text gives the zero vector.
    for (const char* text : {"1:2", "(1:2)", "()", "(1:2:3"}) {
        EXPECT_THROW((void)Utility::ToVector3(text), Utility::FormatError) << text;
    }
}

TEST(UtilityTest, StringToDictionaryKeepsOnlyExactPairs) {
    // A part counts only if it has exactly one equals sign: "b" has none and "c=2=3" has two, so
    // both are dropped silently. A repeated key, checked below, throws instead.
    EXPECT_EQ(Utility::StringToDictionary("a=1;b;c=2=3;d=4"),
              (StringDictionary{{"a", "1"}, {"d", "4"}}));
    EXPECT_EQ(Utility::StringToDictionary(""), StringDictionary{});
    EXPECT_EQ(Utility::StringToDictionary("a=;=b"), (StringDictionary{{"a", ""}, {"", "b"}}));
    EXPECT_THROW((void)Utility::StringToDictionary("a=1;a=2"), Utility::FormatError);
}

// The text's order survives parsing and writing back, also where sorting would change it.
TEST(UtilityTest, StringToDictionaryKeepsTheTextsOrder) {
    const StringDictionary parsed = Utility::StringToDictionary("zeta=1;alpha=2;mid=3");
    std::vector<std::string> keys;
    for (const auto& [k, v] : parsed) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(Utility::DictionaryToString(parsed), "zeta=1;alpha=2;mid=3");
    EXPECT_EQ(Utility::GetValue(parsed, "alpha"), "2");
    // Equality of StringDictionary depends on order: the same three pairs listed alphabetically
    // are not equal to the parsed ones.
    EXPECT_NE(parsed, (StringDictionary{{"alpha", "2"}, {"mid", "3"}, {"zeta", "1"}}));
}

TEST(UtilityTest, DictionaryToStringFollowsTheDictionaryOrder) {
    // DictionaryToString takes several kinds of container and writes pairs as it iterates them.
    // The vector keeps b before a, while std::map sorts its keys and so gives a first.
    const std::vector<std::pair<std::string, std::string>> ordered = {{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(Utility::DictionaryToString(ordered), "b=2;a=1");
    const std::map<std::string, std::string> sorted = {{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(Utility::DictionaryToString(sorted), "a=1;b=2");
    const StringDictionary inOrder = {{"b", "2"}, {"a", "1"}};
    // Writing and parsing again must give an equal dictionary, and since equality includes order,
    // this covers the order as well.
    EXPECT_EQ(Utility::StringToDictionary(Utility::DictionaryToString(inOrder)), inOrder);
    EXPECT_EQ(Utility::DictionaryToString(StringDictionary{}), "");
}

TEST(UtilityTest, TrimBundleVersionString) {
    // The dots go as well as the outer blanks, leaving the digits run together.
    EXPECT_EQ(Utility::TrimBundleVersionString(" 1.2.3 \n"), "123");
    EXPECT_EQ(Utility::TrimBundleVersionString("10.0"), "100");
}

TEST(UtilityTest, ConvertToMetricPrefixNotation) {
    // A number moves to the next suffix at 900 of the current unit, and one decimal is kept by
    // cutting, not rounding. So 999999 is past 900k, becomes 0.999999M and shows as 0.9M. After T
    // come two-letter suffixes, one per factor of 1000: aa at 1e15, az 25 steps later at 1e90,
    // then ba. Values below 900, negatives included, keep their plain form.
    const std::vector<std::pair<double, std::string>> cases = {
        {899, "899"},     {900, "0.9k"},    {1000, "1k"},     {1550, "1.5k"},
        {12345, "12.3k"}, {999999, "0.9M"}, {1000000, "1M"},  {2500000000, "2.5B"},
        {1e12, "1T"},     {1e15, "1aa"},    {1e90, "1az"},    {1e93, "1ba"},
        {0, "0"},         {0.5, "0.5"},     {-5000, "-5000"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(Utility::ConvertToMetricPrefixNotation(number), expected) << number;
    }
}

TEST(UtilityTest, ConvertToMetricPrefixNotationStopsAtTheLastSuffix) {
    // Counting on from aa at 1e15, bz is 51 steps later, at 1e168. 1e200 is far past it, so the
    // suffix stays at bz and the number in front grows. Its digits are not pinned, only that some
    // are present.
    const std::string text = Utility::ConvertToMetricPrefixNotation(1e200);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), "bz");
    EXPECT_NE(text.find_first_of("0123456789"), std::string::npos);
}

TEST(UtilityTest, DictionaryHelpers) {
    std::map<std::string, int> source = {{"a", 1}, {"b", 2}};
    const std::map<std::string, int> collection = {{"b", 20}, {"c", 30}};
    // Merging adds missing keys and leaves existing ones alone: b stays 2 although the collection
    // says 20. A null collection, passed next, changes nothing.
    Utility::AddDictionaryElementInDictionary(source, &collection);
    EXPECT_EQ(source, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 30}}));
    Utility::AddDictionaryElementInDictionary(source, static_cast<decltype(source)*>(nullptr));
    EXPECT_EQ(source.size(), 3u);

    EXPECT_EQ(Utility::GetValue(source, "c"), 30);
    // A missing key gives the value type's default, 0 for int and an empty string for text, so a
    // caller cannot tell it from a stored default.
    EXPECT_EQ(Utility::GetValue(source, "z"), 0);
    EXPECT_EQ(Utility::GetValue(StringDictionary{{"k", "v"}}, "x"), "");
}

TEST(UtilityTest, GetRandomValueExceptArrayOnlyReturnsCandidates) {
    struct Case {
        int min, max;
        std::vector<int> exclude;
        std::set<int> candidates;
    };
    // The lower bound is included and the upper one is not: 0 to 5 without 1 and 3 leaves 0, 2 and
    // 4.
    const std::vector<Case> cases = {
        {0, 5, {1, 3}, {0, 2, 4}},
        {0, 3, {1, 1}, {0, 2}},   // repeated exclusion
        {0, 2, {5, -1, 1}, {0}},  // exclusions outside the range are ignored
        {-3, 0, {-3}, {-2, -1}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            const std::optional<int> value =
                Utility::GetRandomValueExceptArray(c.min, c.max, c.exclude);
            ASSERT_TRUE(value.has_value());
            seen.insert(*value);
        }
        // Comparing whole sets checks two things at once: no excluded or outside value came up,
        // and no candidate was missed. With at most three candidates, 300 draws make a miss by
        // chance negligible if the draws are even.
        EXPECT_EQ(seen, c.candidates) << c.min << ".." << c.max;
    }
}

TEST(UtilityTest, GetRandomValueExceptArrayWithoutCandidatesGivesNothing) {
    EXPECT_EQ(Utility::GetRandomValueExceptArray(0, 3, {0, 1, 2}), std::nullopt);
    // Equal bounds and reversed bounds both describe an empty range, and give nullopt just as a
    // fully excluded range does.
    EXPECT_EQ(Utility::GetRandomValueExceptArray(4, 4, {}), std::nullopt);
    EXPECT_EQ(Utility::GetRandomValueExceptArray(5, 1, {}), std::nullopt);
    // The whole int range is not listed out: this returns at once.
    const auto value = Utility::GetRandomValueExceptArray(INT_MIN, INT_MAX, {0});
    ASSERT_TRUE(value.has_value());
    EXPECT_NE(*value, 0);
}

// Screen size is process-wide: every test puts it, and the kept aspect ratio, back.
class UtilityScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Utility::ClearCachedAspectRatio(); }
    // The size goes back first, then the kept ratio is dropped, then Initialize runs, so the
    // stored device flags are taken from the restored screen and not from the test's.
    void TearDown() override {
        engine::Screen::SetSize(width, height);
        Utility::ClearCachedAspectRatio();
        Utility::Initialize();
    }
    // Clearing after the change makes the next AspectRatio call read the new size; without it the
    // old ratio would be returned.
    void Resize(int w, int h) {
        engine::Screen::SetSize(w, h);
        Utility::ClearCachedAspectRatio();
    }
    // Read while the fixture is constructed, before any test body can resize the screen, so these
    // hold the original size.
    const int width = engine::Screen::Width(), height = engine::Screen::Height();
};

TEST_F(UtilityScreenTest, IsUltraWideInEitherOrientation) {
    struct Case {
        int w, h;
        bool ultraWide;
    };
    // The long side over the short is about 2.22 for 2400 by 1080 and 1.78 for 1920 by 1080; the
    // limit lies between them.
    for (const Case& c : {Case{1080, 2400, true}, Case{1080, 1920, false}, Case{2400, 1080, true},
                          Case{1920, 1080, false}}) {
        Resize(c.w, c.h);
        EXPECT_EQ(Utility::IsUltraWide(), c.ultraWide) << c.w << "x" << c.h;
    }
}

TEST_F(UtilityScreenTest, OnlyAspectRatioIsKeptAfterTheScreenChanges) {
    Resize(1000, 2000);
    EXPECT_FLOAT_EQ(Utility::AspectRatio(), 0.5f);
    // SetSize is called directly because Resize would also drop the kept ratio, which is what this
    // test is about.
    engine::Screen::SetSize(2000, 1000);
    EXPECT_FLOAT_EQ(Utility::AspectRatio(), 0.5f);
    EXPECT_FLOAT_EQ(Utility::ScreenRatio(), 0.5f);
    EXPECT_FLOAT_EQ(Utility::DeviceAspectRatio(), 0.5f);
    // ScreenRatio follows the new size to about 0.667, where a kept value would still be 0.5.
    engine::Screen::SetSize(1500, 1000);
    EXPECT_FLOAT_EQ(Utility::ScreenRatio(), 1000.0f / 1500.0f);
}

TEST_F(UtilityScreenTest, InitializeStoresTheDeviceFlags) {
    Resize(1125, 2436);
    Utility::Initialize();
    EXPECT_TRUE(Utility::IsIphoneX());
    EXPECT_TRUE(Utility::IsOldIphone());
    // The two names differ only in capitals. IsIphoneX returns what Initialize stored, and
    // Initialize is not run again here; IsiPhoneX looks at the current size, and the swapped sides
    // no longer match.
    Resize(2436, 1125);
    EXPECT_TRUE(Utility::IsIphoneX());  // a stored flag, not a fresh query
    EXPECT_FALSE(Utility::IsiPhoneX());
}

// Has no behaviour of its own; it exists to own the routines, whose lives are tied to it.
class DelayHost : public engine::Component {};

// A scene with one component to run delays on, driven by the virtual clock in 0.1 s frames.
class UtilityDelayTest : public ::testing::Test {
protected:
    // The builder runs inside LoadSceneNow, so host is set before the test body starts. Index 0 is
    // the first scene added.
    void SetUp() override {
        engine.Scenes().AddBuildScene("game", [this](engine::Scene& s) {
            host = s.CreateObject("Host")->AddComponent<DelayHost>();
            return true;
        });
        engine.Scenes().LoadSceneNow(0);
    }
    void Advance(double seconds) { engine.Advance(seconds, 0.1); }

    engine::Engine engine;
    DelayHost* host = nullptr;
    int calls = 0;
};

TEST_F(UtilityDelayTest, RunAfterDelayWaitsScaledTime) {
    engine::Time::SetTimeScale(0.5f);
    Utility::RunAfterDelay(host, 1.0f, [this] { ++calls; });
    // At half speed, 1.75 s is short of the 1 s delay; the next 0.5 s brings game time to 1.125 s
    // and passes it.
    Advance(1.75);  // 0.875 s of game time
    EXPECT_EQ(calls, 0);
    Advance(0.5);
    EXPECT_EQ(calls, 1);
    Advance(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(UtilityDelayTest, DelayNeverCallsBackOnADisabledComponent) {
    host->SetEnabled(false);
    Utility::RunAfterDelay(host, 0.2f, [this] { ++calls; });
    // A disabled or null host refuses the delay at once, and the returned routine handle tests
    // false. Nothing is queued for later, so enabling the host afterwards does not bring the calls
    // back.
    EXPECT_FALSE(Utility::RunAfterDelayAndReturnRoutine(host, 0.2f, [this] { ++calls; }));
    Utility::RunAfterDelay(nullptr, 0.2f, [this] { ++calls; });
    host->SetEnabled(true);
    Advance(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(UtilityDelayTest, DelayDiesWithItsComponent) {
    EXPECT_TRUE(Utility::RunAfterDelayAndReturnRoutine(host, 0.5f, [this] { ++calls; }));
    host->StartRoutine(ActionHelper::StartAction([this] { ++calls; }, 0.5f));
    Advance(0.2);
    // Disabling at 0.2 s cancels both pending 0.5 s delays. Enabling again straight away does not
    // resume them, though a further second passes.
    host->SetEnabled(false);
    host->SetEnabled(true);
    Advance(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(UtilityDelayTest, ActionHelperCallsItsActionOnceAndToleratesNone) {
    host->StartRoutine(ActionHelper::StartAction([this] { ++calls; }, 0.3f));
    host->StartRoutine(ActionHelper::StartAction(nullptr, 0.3f));
    // With 0.1 s frames the checks stay clear of the 0.3 s mark: 0.25 s is before it and 0.45 s
    // after. The null action also runs out in that time and must do so without a crash.
    Advance(0.25);
    EXPECT_EQ(calls, 0);
    Advance(0.2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
