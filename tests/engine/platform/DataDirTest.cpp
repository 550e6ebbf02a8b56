/*
 * Checks where the data directory is looked for: an override first, then XDG_DATA_HOME, then HOME,
 * with the last folder named by the application's identity. Environment and identity belong to the
 * whole process, so the tests change them through guards that restore the old state on leaving the
 * scope. The override has no such guard, so the tests clear it by hand. Resolve is expected only
 * to work out the path, and Ensure to create it.
 */
#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/AppIdentity.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable, which is not the same as setting it to an empty string;
    // the cases below need both. The old value is copied into a string because setenv may
    // invalidate the pointer getenv returned.
    ScopedEnv(const char* envName, const char* value) : name(envName) {
        if (const char* old = getenv(name)) previous = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist before, so it is removed again rather
        // than left behind as an empty string.
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // guard; string literals do.
    const char* name;
    std::optional<std::string> previous;
};

// Runs one test as another program, so the folder names come from the identity and not from
// whichever game links the engine.
class ScopedIdentity {
public:
    // The current identity is copied in the initializer list, before the body replaces it.
    explicit ScopedIdentity(AppIdentity identity) : previous(AppIdentity::Current()) {
        AppIdentity::Set(std::move(identity));
    }
    ~ScopedIdentity() { AppIdentity::Set(previous); }
    ScopedIdentity(const ScopedIdentity&) = delete;
    ScopedIdentity& operator=(const ScopedIdentity&) = delete;

private:
    AppIdentity previous;
};

// The first value is the one that turns up as the last folder of the expected paths.
const AppIdentity kSomeGame{"some-game", "com.example.somegame", "SOME_GAME_ASSETS"};

// A null xdgDataHome or home reaches ScopedEnv as it is and means unset.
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
    ScopedIdentity identity(kSomeGame);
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
    ::testing::Values(LocationCase{"XdgSet", "/xdg/data", "/home/u", "/xdg/data/some-game"},
                      LocationCase{"XdgUnset", nullptr, "/home/u",
                                   "/home/u/.local/share/some-game"},
                      LocationCase{"XdgEmpty", "", "/home/u", "/home/u/.local/share/some-game"},
                      LocationCase{"XdgRelativeIsIgnored", "rel/data", "/home/u",
                                   "/home/u/.local/share/some-game"},
                      LocationCase{"NoHome", nullptr, nullptr, nullptr}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DataDirTest, OverrideWinsAndIsCreatedOnDemand) {
    std::string pattern = (fs::path(::testing::TempDir()) / "datadir-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so the buffer must be
    // writable and root may be read from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    ScopedIdentity identity(kSomeGame);

    // Two levels are missing under root, so Ensure has to create the parent as well.
    DataDir::SetOverride(root / "a" / "b");
    EXPECT_EQ(DataDir::Resolve().value(), root / "a" / "b");
    EXPECT_FALSE(fs::exists(root / "a"));
    const Result<fs::path> made = DataDir::Ensure();
    EXPECT_TRUE(made.ok()) << made.error();
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));

    DataDir::ClearOverride();
    // Only Resolve is called for this path, so nothing is made under /xdg.
    EXPECT_EQ(DataDir::Resolve().value(), fs::path("/xdg/data/some-game"));
    fs::remove_all(root);
}

TEST(DataDirTest, WithoutAnIdentityOnlyAnOverrideIsAPlace) {
    ScopedIdentity identity({});
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    ScopedEnv home("HOME", "/home/u");
    DataDir::ClearOverride();
    const Result<fs::path> none = DataDir::Resolve();
    ASSERT_FALSE(none.ok()) << none.value();
    EXPECT_NE(none.error().find("identity"), std::string::npos) << none.error();
    EXPECT_NE(none.error().find("--data-dir"), std::string::npos) << none.error();

    // The override is taken whole, with no identity folder appended, which is why it works without
    // an identity.
    DataDir::SetOverride("/somewhere/data");
    EXPECT_EQ(DataDir::Resolve().value(), fs::path("/somewhere/data"));
    DataDir::ClearOverride();
}

}  // namespace
}  // namespace engine
