#include "engine/store/Prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/DataDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        DataDir::SetOverride(dir / "data");
        Prefs::Close();
    }
    void TearDown() override {
        Prefs::Close();
        DataDir::ClearOverride();
        fs::remove_all(dir);
    }

    fs::path dir;
};

TEST_F(PrefsTest, FirstUseOpensTheDefaultStoreAndCreatesItsDirectory) {
    Prefs::SetInt("level", 4);
    EXPECT_TRUE(Prefs::IsPersistent());
    EXPECT_EQ(Prefs::DefaultPath(), dir / "data" / "prefs.sqlite");
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite"));

    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("level"), 4);
}

TEST_F(PrefsTest, UnopenableStoreLogsOnceAndFallsBackToMemory) {
    // A plain file where the data directory should be: it can be neither created nor used.
    std::ofstream(dir / "data") << "not a directory";

    ::testing::internal::CaptureStderr();
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetString("b"), "x");
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_NE(log.find((dir / "data").string()), std::string::npos) << log;
    EXPECT_NE(log.find("--data-dir"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "expected one line:\n" << log;
}

TEST_F(PrefsTest, FailedOpenReturnsTheProblem) {
    ::testing::internal::CaptureStderr();
    const StoreResult result = Prefs::Open(dir / "missing" / "prefs.sqlite");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find("missing"), std::string::npos) << result.error;
    Prefs::SetInt("still works", 1);
    EXPECT_EQ(Prefs::GetInt("still works"), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class PrefsTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "prefs-type-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        DataDir::SetOverride(dir);
        Prefs::Close();
    }
    void TearDown() override {
        Prefs::Close();
        DataDir::ClearOverride();
        fs::remove_all(dir);
    }
    fs::path dir;
};

// A level stored as text (an old version, a hand edit) is reported with its key and kept.
TEST_F(PrefsTypeTest, WrongTypeIsReportedAndKept) {
    Prefs::SetString("CurrentLevel", "abc");
    Prefs::Close();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 0);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 0);
    Prefs::SetInt("CurrentLevel", 3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'CurrentLevel' holds the text 'abc', not an int"), std::string::npos) << log;
    EXPECT_EQ(log.find("holds the text"), log.rfind("holds the text")) << "reported once: " << log;
    EXPECT_NE(log.find("kept as 'CurrentLevel#text'"), std::string::npos) << log;
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 3);
    EXPECT_EQ(Prefs::GetString("CurrentLevel#text"), "abc");
    EXPECT_EQ(Prefs::UnsavedCount(), 0u);
}

}  // namespace
}  // namespace engine
