// The themed look's content and textures: every level names a theme the loader knows, the
// themes vary from level to level with the boss levels in their own, and the generated ground
// and cloud textures repeat without a visible seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/gl/GroundTextures.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/LevelTheme.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GroundPattern;
using engine::Theme;

class LookTest : public testing_support::EngineFixture {
protected:
    // The theme the level prefab `name` names, or nothing when it fails to load or names none.
    bool ThemeOf(const std::string& name, Theme& out) {
        auto prefab = GetEngine().Assets().Prefab(name);
        if (!prefab) {
            ADD_FAILURE() << name << ": " << prefab.error();
            return false;
        }
        const auto* theme = prefab.value()->GetComponent<engine::LevelTheme>();
        if (!theme) return false;
        out = theme->theme;
        return true;
    }
};

TEST_F(LookTest, LevelsVaryTheirThemesAndBossLevelsHaveTheirOwn) {
    std::vector<Theme> normal;
    std::set<Theme> boss;
    for (int i = 1; i <= 21; ++i) {
        const std::string name = (i < 10 ? "Level0" : "Level") + std::to_string(i);
        Theme t{};
        ASSERT_TRUE(ThemeOf(name, t)) << name << " names no theme";
        EXPECT_NE(t, Theme::Dusk) << name << ": the boss's look is for boss levels";
        if (!normal.empty()) {
            EXPECT_NE(t, normal.back()) << name << " looks like the level before it";
        }
        normal.push_back(t);
    }
    for (int i = 1; i <= 4; ++i) {
        Theme t{};
        ASSERT_TRUE(ThemeOf("BossLevel0" + std::to_string(i), t));
        boss.insert(t);
    }
    EXPECT_EQ(boss, std::set<Theme>{Theme::Dusk});
    EXPECT_GE(std::set<Theme>(normal.begin(), normal.end()).size(), 6u)
        << "every normal theme is used";
}

TEST_F(LookTest, ThemeIsOptionalAndAnUnknownOneIsReportedWithItsPlace) {
    auto plain = GetEngine().Assets().PrefabFromText(
        R"({"name": "Plain", "components": [{"type": "LevelTheme"}]})", "Plain.json");
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain.value()->GetComponent<engine::LevelTheme>()->theme, Theme::Meadow);
    auto bad = GetEngine().Assets().PrefabFromText(
        R"({"name": "Bad", "components": [{"type": "LevelTheme", "theme": "Mars"}]})", "Bad.json");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("/components/0/theme: unknown value 'Mars'"), std::string::npos)
        << bad.error();
}

TEST(LookLooks, EveryThemeHasALitSkyAndAHazeCloseToItsHorizon) {
    for (int i = 0; i <= static_cast<int>(Theme::Dusk); ++i) {
        const engine::ThemeLook& look = engine::LookOf(static_cast<Theme>(i));
        SCOPED_TRACE(engine::EnumNames<Theme>::names[i]);
        EXPECT_GT(look.sunIntensity, 0.5f);
        EXPECT_GT(look.sunPitch, 5.f) << "the sun above the horizon";
        EXPECT_LT(look.fogStart, look.fogEnd);
        // Far surfaces fade toward the haze, then meet the sky's horizon: close colours, no seam.
        EXPECT_LT(std::abs(look.fog.r - look.horizon.r) + std::abs(look.fog.g - look.horizon.g) +
                      std::abs(look.fog.b - look.horizon.b),
                  0.25f);
    }
}

// Mean step of channel `c` between column (or row) `b` and the next, the last wrapping to the
// first, over the whole texture.
double MeanStep(const std::vector<uint8_t>& t, int size, int channels, int c, bool acrossRows,
                int b) {
    long sum = 0;
    for (int a = 0; a < size; ++a) {
        auto at = [&](int along) {
            const int x = acrossRows ? a : along, y = acrossRows ? along : a;
            return static_cast<int>(
                t[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) *
                      static_cast<size_t>(channels) +
                  static_cast<size_t>(c)]);
        };
        sum += std::abs(at(b) - at((b + 1) % size));
    }
    return static_cast<double>(sum) / size;
}

// A seamless texture steps across its edge no more than across the roughest line inside it.
void ExpectSeamless(const std::vector<uint8_t>& t, int size, int channels) {
    for (bool rows : {false, true})
        for (int c = 0; c < channels; ++c) {
            double inside = 0;
            for (int b = 0; b + 1 < size; ++b)
                inside = std::max(inside, MeanStep(t, size, channels, c, rows, b));
            EXPECT_LE(MeanStep(t, size, channels, c, rows, size - 1), inside + 0.5)
                << (rows ? "rows" : "columns") << ", channel " << c;
        }
}

TEST(GroundTextures, RepeatWithoutASeamAndDifferPerPattern) {
    constexpr int kSize = 64;
    std::vector<std::vector<uint8_t>> all;
    for (GroundPattern p : {GroundPattern::Grass, GroundPattern::Concrete, GroundPattern::Sand,
                            GroundPattern::Wood, GroundPattern::Snow}) {
        SCOPED_TRACE(static_cast<int>(p));
        const std::vector<uint8_t> t = desktop::MakeGroundTexture(p, kSize);
        ASSERT_EQ(t.size(), static_cast<size_t>(kSize * kSize * 3));
        EXPECT_EQ(t, desktop::MakeGroundTexture(p, kSize)) << "the same texture every start";
        ExpectSeamless(t, kSize, 3);
        // A factor around 1 (stored halved): the theme's colour stays the colour you see.
        long sum = 0;
        for (uint8_t v : t) sum += v;
        EXPECT_NEAR(static_cast<double>(sum) / static_cast<double>(t.size()), 127.5, 25);
        for (const auto& other : all) EXPECT_NE(t, other);
        all.push_back(t);
    }
}

TEST(GroundTextures, CloudNoiseRepeatsAndSpansARange) {
    constexpr int kSize = 64;
    const std::vector<uint8_t> t = desktop::MakeNoiseTexture(kSize);
    ExpectSeamless(t, kSize, 1);
    const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
    EXPECT_GT(*hi - *lo, 100) << "clouds need both clear and covered sky";
}

}  // namespace
