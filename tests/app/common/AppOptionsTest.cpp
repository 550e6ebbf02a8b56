// The shared command line: values that used to hang, overflow or silently pick the user's own
// folder are refused with a message naming the flag.
#include "app/common/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ParseOutcome Parse(std::vector<std::string> args, AppOptions& o, std::string& err) {
    args.insert(args.begin(), "ragdoll_headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    AppCommandLine app;
    app.program = "ragdoll_headless";
    ::testing::internal::CaptureStderr();
    ParseOutcome out = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), app, o);
    err = ::testing::internal::GetCapturedStderr();
    return out;
}

TEST(AppOptionsTest, OutOfRangeValuesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--seconds", "inf"}, "--seconds takes a number of seconds from 0 to"},
        {{"--seconds", "1e308"}, "--seconds takes"},
        {{"--seconds", "nan"}, "--seconds takes"},
        {{"--seconds", "-1"}, "--seconds takes"},
        {{"--level", "2147483647"}, "--level takes a level number from 1 to 1000000"},
        {{"--level", "0"}, "--level takes"},
        {{"--levels", "99999999999"}, "--levels takes"},
        {{"--data-dir", ""}, "--data-dir takes a folder name"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string err;
        EXPECT_EQ(Parse(c.args, o, err), ParseOutcome::Error) << c.args[0] << " " << c.args[1];
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(AppOptionsTest, ValuesInRangeAreTaken) {
    AppOptions o;
    std::string err;
    ASSERT_EQ(Parse({"--seconds", "1000000", "--level", "1000000", "--data-dir", "/tmp/x"}, o, err), ParseOutcome::Run) << err;
    EXPECT_EQ(o.seconds, 1e6);
    EXPECT_EQ(o.level, 1000000);
    EXPECT_EQ(o.dataDir, "/tmp/x");
}

}  // namespace
