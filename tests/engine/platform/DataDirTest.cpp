#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* envName, const char* value) : name(envName) {
        if (const char* old = getenv(name)) previous = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

struct LocationCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* expected;  // nullptr: no location can be found
};
// Listings name the case instead of printing its bytes.
void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class DataDirLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(DataDirLocationTest, FollowsXdgRules) {
    const LocationCase& c = GetParam();
    DataDir::ClearOverride();
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    const Result<fs::path> dir = DataDir::Resolve();
    if (c.expected) {
        EXPECT_TRUE(dir.ok()) << dir.error();
        EXPECT_EQ(dir.value(), fs::path(c.expected));
    } else if (dir.ok()) {
        // With HOME unusable the account database may still name a home directory.
        EXPECT_TRUE(dir.value().is_absolute()) << dir.value();
    } else {
        EXPECT_NE(dir.error().find("--data-dir"), std::string::npos) << dir.error();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirLocationTest,
    ::testing::Values(
        LocationCase{"XdgSet", "/xdg/data", "/home/u", "/xdg/data/ragdoll-sandbox"},
        LocationCase{"XdgUnset", nullptr, "/home/u", "/home/u/.local/share/ragdoll-sandbox"},
        LocationCase{"XdgEmpty", "", "/home/u", "/home/u/.local/share/ragdoll-sandbox"},
        LocationCase{"XdgRelativeIsIgnored", "rel/data", "/home/u",
                     "/home/u/.local/share/ragdoll-sandbox"},
        LocationCase{"NoHome", nullptr, nullptr, nullptr}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DataDirTest, OverrideWinsAndIsCreatedOnDemand) {
    std::string pattern = (fs::path(::testing::TempDir()) / "datadir-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");

    DataDir::SetOverride(root / "a" / "b");
    EXPECT_EQ(DataDir::Resolve().value(), root / "a" / "b");
    EXPECT_FALSE(fs::exists(root / "a"));
    const Result<fs::path> made = DataDir::Ensure();
    EXPECT_TRUE(made.ok()) << made.error();
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));

    DataDir::ClearOverride();
    EXPECT_EQ(DataDir::Resolve().value(), fs::path("/xdg/data/ragdoll-sandbox"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
