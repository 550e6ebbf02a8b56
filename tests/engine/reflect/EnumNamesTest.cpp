/*
 * Checks the translation between enum values and names, which rests on a table given for the enum
 * by specializing engine::EnumNames. Two small enums go through naming and parsing directly,
 * partly at compile time, and one then goes through a reflected field to and from JSON. The
 * specializations stand outside the unnamed namespaces because a template may only be specialized
 * from a namespace that encloses it. They must also come before the static_asserts that use them.
 */
#include "engine/reflect/EnumNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/reflect/Reflect.h"

namespace {

// A signed enum with a sentinel below the named range, like the game's "no effect".
enum class LampSignal : int32_t { Off = -1, Red = 0, Amber = 1, Green = 2 };
// An unsigned one, where a stray value cannot be negative.
enum class LampPhase : uint8_t { Rise, Hold, Fall };

// The field starts as Red, so reading "Amber" is a visible change and not the default showing
// through.
struct LampGauge {
    LampSignal signal = LampSignal::Red;
    static void Reflect(engine::Reflector<LampGauge>& r) { r.Field("signal", &LampGauge::signal); }
};

}  // namespace

// The position in the table is the value: Red is 0, Amber 1, Green 2. Off is -1 and so can have no
// entry; reordering the names would rename the values.
template <>
struct engine::EnumNames<LampSignal> {
    static constexpr const char* names[] = {"Red", "Amber", "Green"};
};
template <>
struct engine::EnumNames<LampPhase> {
    static constexpr const char* names[] = {"Rise", "Hold", "Fall"};
};

namespace {

static_assert(engine::NamedEnum<LampSignal> && engine::NamedEnum<LampPhase>);
static_assert(!engine::NamedEnum<int>, "only enums have enumerator names");
static_assert(engine::EnumName(LampPhase::Fall) == "Fall", "names are usable at compile time");
static_assert(engine::ParseEnum<LampPhase>("Hold") == LampPhase::Hold);

TEST(EnumNamesTest, NamesValuesFromZeroAndNothingOutsideTheTable) {
    struct Case {
        LampSignal value;
        std::string_view name;
        std::string text;
    };
    // The last row is the smallest int32_t. It is written as a subtraction because 2147483648 does
    // not fit an int literal.
    const Case cases[] = {
        {LampSignal::Red, "Red", "Red"},
        {LampSignal::Green, "Green", "Green"},
        {LampSignal::Off, "", "-1"},            // sentinel below the table
        {static_cast<LampSignal>(3), "", "3"},  // one past the end
        {static_cast<LampSignal>(-2147483647 - 1), "", "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::EnumName(c.value), c.name);
        EXPECT_EQ(engine::EnumText(c.value), c.text) << "a stray value still shows its number";
    }
    // With an unsigned type a stray value can only lie above the table, here 255 against three
    // names.
    EXPECT_EQ(engine::EnumName(static_cast<LampPhase>(255)), "");
    EXPECT_EQ(engine::EnumText(static_cast<LampPhase>(200)), "200")
        << "an unsigned byte prints as a number, not a char";
    // The table's entries are counted, not the enumerators: LampSignal has four, but Off has no
    // name.
    EXPECT_EQ(engine::EnumCount<LampSignal>(), 3u);
}

TEST(EnumNamesTest, ParsesWholeNamesOnlyAndIgnoresCaseOnlyWhenAsked) {
    struct Case {
        std::string_view name;
        engine::EnumCase match;
        std::optional<LampPhase> expected;
    };
    // The last row gives its length explicitly, so the view holds five characters including the
    // null. A comparison that stopped at the null would wrongly accept it as "Hold".
    const Case cases[] = {
        {"Rise", engine::EnumCase::Exact, LampPhase::Rise},
        {"Fall", engine::EnumCase::Exact, LampPhase::Fall},
        {"fall", engine::EnumCase::Exact, std::nullopt},
        {"fALL", engine::EnumCase::Ignore, LampPhase::Fall},
        {"Fal", engine::EnumCase::Ignore, std::nullopt},  // a prefix is not a name
        {"Falls", engine::EnumCase::Ignore, std::nullopt},
        {"", engine::EnumCase::Ignore, std::nullopt},
        {std::string_view("Hold\0", 5), engine::EnumCase::Exact, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(engine::ParseEnum<LampPhase>(c.name, c.match), c.expected);
    }
}

TEST(EnumNamesTest, AuthoredFieldsReadNamesAndWriteStrayValuesAsNumbers) {
    const auto& r = engine::ReflectorOf<LampGauge>();
    LampGauge g;
    engine::LoadContext ctx;
    r.ReadAll(g, engine::Json{{"signal", "Amber"}}, ctx, "");
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(g.signal, LampSignal::Amber);
    EXPECT_EQ(r.WriteAll(g)["signal"], "Amber");

    // The context is the same as before and had no errors, so the single error counted next comes
    // from this read.
    r.ReadAll(g, engine::Json{{"signal", "amber"}}, ctx, "");
    ASSERT_EQ(ctx.errors.size(), 1u) << "content names are exact";
    EXPECT_NE(ctx.errors[0].find("unknown value 'amber' (expected one of Red, Amber, Green)"),
              std::string::npos)
        << ctx.errors[0];
    // A failed read leaves the field at its earlier value.
    EXPECT_EQ(g.signal, LampSignal::Amber);

    g.signal = LampSignal::Off;
    EXPECT_EQ(r.WriteAll(g)["signal"], -1) << "a value without a name is written as its number";
}

}  // namespace
