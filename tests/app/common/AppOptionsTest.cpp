// The shared command line: values that used to hang, overflow, silently pick the user's own
// folder or be taken as something else are refused with a message naming the flag.
#include "app/common/AppOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Random.h"

#include "engine/platform/DataDir.h"

namespace {

ParseOutcome Parse(std::vector<std::string> args, AppOptions& o, std::string& err) {
    args.insert(args.begin(), "ragdoll_headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    AppCommandLine app;
    app.program = "ragdoll_headless";
    // An output file flag as the desktop app has them.
    std::string shot;
    app.flags.push_back({"--screenshot", "FILE", "", [&shot](std::string_view v) {
                             shot = v;
                             return OutputFileProblem(v);
                         }});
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
    // NaN compares false with everything, so a check for below or above the limits alone would let
    // it through. 2147483647 still fits in 32 bits and is refused by the level limit, while
    // 99999999999 does not fit at all.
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
        // Fresh options for each case keep one refusal from affecting the next.
        AppOptions o;
        std::string err;
        EXPECT_EQ(Parse(c.args, o, err), ParseOutcome::Error) << c.args[0] << " " << c.args[1];
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// Values that were taken without a word: a hexadecimal number, an address no server can have, an
// advert setting out of its range (or one that overflowed a cast), a file whose folder is missing.
TEST(AppOptionsTest, ValuesThatMeanSomethingElseAreRefused) {
    const std::string missing =
        (engine::DataDir::Ensure().value() / "no-such-folder" / "deeper").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--seconds", "0x10"},
         "--seconds takes a number of seconds from 0 to 1000000, got '0x10'"},
        {{"--seconds", " 5"}, "--seconds takes"},
        {{"--seconds", "+5"}, "--seconds takes"},
        {{"--seconds", ""}, "--seconds takes"},
        {{"--level", "0x3"}, "--level takes"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed takes"},
        {{"--services-url", "http://127.0.0.1:99999"}, "its port is not a number from 1 to 65535"},
        {{"--services-url", "http://127.0.0.1:0"}, "its port is not a number"},
        {{"--services-url", "http://127.0.0.1:"}, "its port is not a number"},
        {{"--services-url", "http://[::1"}, "the [ of its IPv6 address is not closed"},
        {{"--services-url", "http://:8787"}, "it has no host name"},
        {{"--services-url", "ftp://host"}, "--services-url takes an http:// or https:// address"},
        {{"--ads", "delay=inf"},
         "--ads: 'delay=inf': delay takes a number of seconds from 0 to 3600"},
        {{"--ads", "countdown=1e308"},
         "--ads: 'countdown=1e308': countdown takes a number of seconds"},
        {{"--ads", "consent=2"}, "--ads: 'consent=2': consent takes 0 or 1"},
        {{"--ads", "seed=1e308"},
         "--ads: 'seed=1e308': seed takes a whole number from 0 to 4294967295"},
        {{"--ads", "fill=1,demo=banner"}, "--ads: 'demo=banner': demo takes one of interstitial,"},
        {{"--ads", "delay=0x10"}, "--ads: 'delay=0x10'"},
        {{"--screenshot", missing + "/x.png"}, "does not exist"},
        {{"--screenshot", engine::DataDir::Ensure().value().string()}, "is a folder"},
        {{"--dump-sounds", missing}, "does not exist"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string err;
        EXPECT_EQ(Parse(c.args, o, err), ParseOutcome::Error) << c.args[0] << " " << c.args[1];
        EXPECT_NE(err.find(c.message), std::string::npos)
            << c.args[0] << " " << c.args[1] << ": " << err;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(missing).parent_path()));
}

TEST(AppOptionsTest, GoodAddressesAdvertSettingsAndFilesAreTaken) {
    const std::string dir = engine::DataDir::Ensure().value().string();
    const std::vector<std::vector<std::string>> good = {
        {"--services-url", "http://127.0.0.1:8787"},
        {"--services-url", "http://[::1]:8787/base"},
        {"--services-url", "https://user:secret@config.example"},
        {"--services-url", "http://localhost:65535"},
        {"--ads", "off"},
        {"--ads", "fill=1,delay=0,countdown=3600,seed=4294967295,consent=0,threaded=1,autoclose=0"},
        {"--ads", "demo=mrec,fill=0.5"},
        {"--seconds", "1e3"},
        {"--seconds", "2.5"},
        {"--screenshot", dir + "/shot.png"},
        {"--dump-sounds", dir + "/sounds-not-made-yet"},
    };
    for (const auto& args : good) {
        AppOptions o;
        std::string err;
        EXPECT_EQ(Parse(args, o, err), ParseOutcome::Run)
            << args[0] << " " << args[1] << ": " << err;
    }
    auto ads = ParseAdsFlag("demo=mrec,fill=0.5");
    ASSERT_TRUE(ads) << ads.error();
    EXPECT_EQ(ads.value().demo, "mrec");
    EXPECT_DOUBLE_EQ(ads.value().simulation.fill, 0.5);
    EXPECT_TRUE(ParseAdsFlag("off").value().off);
}

TEST(AppOptionsTest, ValuesInRangeAreTaken) {
    AppOptions o;
    std::string err;
    ASSERT_EQ(Parse({"--seconds", "1000000", "--level", "1000000", "--data-dir", "/tmp/x"}, o, err),
              ParseOutcome::Run)
        << err;
    EXPECT_EQ(o.seconds, 1e6);
    EXPECT_EQ(o.level, 1000000);
    EXPECT_EQ(o.dataDir, "/tmp/x");
}

// --seed reaches the engine's shared generator too (the game's random picks draw from it): two
// runs with one seed draw alike, another seed draws otherwise.
TEST(AppOptionsTest, TheSeedSeedsTheSharedGenerator) {
    auto drawsWith = [](const char* seed) {
        AppOptions o;
        std::string err;
        EXPECT_EQ(Parse({"--seed", seed}, o, err), ParseOutcome::Run) << err;
        ApplyAppOptions(o);
        std::vector<int> draws;
        for (int i = 0; i < 16; ++i) draws.push_back(engine::Random::Range(0, 1000));
        return draws;
    };
    const std::vector<int> first = drawsWith("7");
    engine::Random::Range(0, 1000);  // whatever was drawn in between
    EXPECT_EQ(drawsWith("7"), first);
    EXPECT_NE(drawsWith("8"), first);
    engine::Random::InitState(0);
}

}  // namespace
