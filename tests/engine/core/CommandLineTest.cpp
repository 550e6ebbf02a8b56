/*
 * Runs the command-line parser on a small made-up program and checks the outcome, the printed text
 * and the variables its flags write to. A test builds a Program, whose option table is bound to
 * its own members, and calls Parse, which captures both output streams and returns them with the
 * outcome. Errors are expected on the error stream and help on standard output. Values stay in the
 * Program between calls, so a test that compares with the defaults needs a fresh one.
 */
#include "engine/core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    engine::ParseOutcome outcome;
    std::string out, err;
};

// One program with a switch, a bounded number, a text and a flag whose message names itself.
struct Program {
    bool fast = false;
    int count = 3;
    double scale = 1;
    std::string name;
    // Declared after the variables because members are initialised in order and the flags write
    // into those variables. A copied Program would have flags that still write to the original.
    engine::CommandLine line{
        "prog",
        "does things",
        {engine::SwitchFlag("--fast", "go fast", fast),
         engine::NumberFlag("--count", "N", "how many", count, 1, 10, "a number of things"),
         engine::NumberFlag("--scale", "X", "how big", scale, 0.25, 4.0, "a scale"),
         engine::TextFlag("--name", "TEXT", "what it is called", name),
         {"--mode", "M", "one of a, b", [](std::string_view v) -> std::string {
              // A flag's function returns an empty text to accept the value, or the whole message
              // to refuse it; the parser adds the line end.
              return v == "a" || v == "b" ? "" : "--mode: '" + std::string(v) + "' is no mode";
          }}}};

    Parsed Parse(std::vector<std::string> args) {
        // The program name takes the place of argv[0]. It is inserted before the pointers are
        // collected, since an insertion can move the strings they point into.
        args.insert(args.begin(), "prog");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Parsed p;
        p.outcome = engine::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line);
        p.out = testing::internal::GetCapturedStdout();
        p.err = testing::internal::GetCapturedStderr();
        return p;
    }
};

TEST(CommandLineTest, AppliesEachFlagInOrder) {
    Program p;
    // --count is given twice and applied in order, 7 and then 9, so the later value stays.
    const Parsed r =
        p.Parse({"--count", "7", "--fast", "--scale", "0.5", "--name", "x", "--count", "9"});
    EXPECT_EQ(r.outcome, engine::ParseOutcome::Run) << r.err;
    EXPECT_TRUE(p.fast);
    EXPECT_EQ(p.count, 9);
    EXPECT_EQ(p.scale, 0.5);
    EXPECT_EQ(p.name, "x");
    EXPECT_EQ(r.err, "");
}

TEST(CommandLineTest, RefusesWithAMessageNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--count", "11"}, "--count takes a number of things from 1 to 10, got '11'\n"},
        {{"--count", "0x3"}, "--count takes a number of things from 1 to 10, got '0x3'\n"},
        {{"--scale", "8"}, "--scale takes a scale from 0.25 to 4, got '8'\n"},
        {{"--name", ""}, "--name takes a value, got an empty text\n"},
        {{"--count"}, "--count needs a value (N)\n"},
        {{"--mode", "c"}, "--mode: 'c' is no mode\n"},
    };
    for (const Case& c : cases) {
        // A new Program for each case, so a count of 3 means that this case left the default
        // alone.
        Program p;
        const Parsed r = p.Parse(c.args);
        EXPECT_EQ(r.outcome, engine::ParseOutcome::Error) << c.args[0];
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(p.count, 3) << "a refused value is not kept";
    }
}

TEST(CommandLineTest, UnknownFlagAndHelpPrintTheWholeTable) {
    Program p;
    const Parsed unknown = p.Parse({"--fast", "--frobnicate"});
    EXPECT_EQ(unknown.outcome, engine::ParseOutcome::Error);
    // rfind with position 0 can match only at the start, so this checks how the text begins
    // without fixing the rest of the usage.
    EXPECT_EQ(
        unknown.err.rfind("unknown option '--frobnicate'\nusage: prog [--fast] [--count N]", 0), 0u)
        << unknown.err;

    // The unknown flag after --help would give Error if it were reached, so the Help outcome shows
    // that parsing ends at --help.
    const Parsed help = p.Parse({"--count", "2", "--help", "--frobnicate"});
    EXPECT_EQ(help.outcome, engine::ParseOutcome::Help);
    for (const char* row : {"does things\n", "  --fast         go fast\n",
                            "  --count N      how many\n", "  --help         print this text"})
        EXPECT_NE(help.out.find(row), std::string::npos) << row << " in\n" << help.out;
}

TEST(CommandLineTest, ATableListingAFlagTwiceIsRefusedBeforeAnyFlagApplies) {
    Program p;
    p.line.flags.push_back(engine::NumberFlag("--count", "N", "again", p.count, 1, 99, "a count"));
    const Parsed r = p.Parse({"--fast"});
    EXPECT_EQ(r.outcome, engine::ParseOutcome::Error);
    EXPECT_EQ(r.err, "the option table lists '--count' twice\n");
    // --fast is valid and comes first, so its staying false shows that the table is checked before
    // the arguments.
    EXPECT_FALSE(p.fast);
}

}  // namespace
