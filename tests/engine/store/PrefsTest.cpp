/*
 * Runs the static Prefs interface against real SQLite files, giving each test its own temporary
 * directory. The first fixture covers opening: creating the default store on first use, and
 * carrying on when a store can't be opened. The second covers stored values that don't fit the
 * type or range the reader asks for, often planting rows with raw SQL behind Prefs' back. Prefs
 * state outlives a test, so both fixtures close it on the way in and out. Within a test, Close
 * followed by a read shows what really reached the file.
 */
#include "engine/store/Prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "tests/support/StoreFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer it is given, so pattern holds the real
        // directory name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The data directory is named but not made. One test needs the store to create it, another
        // puts a plain file in its place.
        DataDir::SetOverride(dir / "data");
        Prefs::Close();
    }
    void TearDown() override {
        // Close comes before the removal so no store is left open on deleted files and the next
        // test inherits none.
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

    // Closing drops the open store, so this read has to reopen the file: a 4 proves the value was
    // saved, not just remembered.
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("level"), 4);
}

TEST_F(PrefsTest, UnopenableStoreLogsOnceAndFallsBackToMemory) {
    // A plain file where the data directory should be: it can be neither created nor used.
    std::ofstream(dir / "data") << "not a directory";

    ::testing::internal::CaptureStderr();
    // This first use triggers the failed open and its log line. The three calls after it must work
    // without logging again.
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetString("b"), "x");
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_NE(log.find((dir / "data").string()), std::string::npos) << log;
    EXPECT_NE(log.find("--data-dir"), std::string::npos) << log;
    // The first newline must also be the last character, which means exactly one line. An empty
    // log would match too (both sides become npos), but the two searches above exclude it.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "expected one line:\n" << log;
}

TEST_F(PrefsTest, FailedOpenReturnsTheProblem) {
    ::testing::internal::CaptureStderr();
    // The parent directory doesn't exist, and a path passed to Open is expected to fail here,
    // while the default store's directory is created on demand.
    const Result<void> result = Prefs::Open(dir / "missing" / "prefs.sqlite");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("missing"), std::string::npos) << result.error();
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
        // Here the data directory is the temporary directory itself, so the tests can reach the
        // store directly as dir / "prefs.sqlite".
        DataDir::SetOverride(dir);
        Prefs::Close();
        Log::SetConsole(false);  // the tests read the lines through a capture
    }
    void TearDown() override {
        Log::SetConsole(true);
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
    LogCapture capture;
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 0);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 0);
    // Reading left the text alone; this write needs the key, so the text has to move to
    // 'CurrentLevel#text' first.
    Prefs::SetInt("CurrentLevel", 3);
    std::string log;
    for (const auto& line : capture.Lines()) log += line + "\n";
    EXPECT_NE(log.find("'CurrentLevel' holds the text 'abc', not an int"), std::string::npos)
        << log;
    // The first and last occurrence coincide only if the phrase appears once, although the key was
    // read twice and then written.
    EXPECT_EQ(log.find("holds the text"), log.rfind("holds the text")) << "reported once: " << log;
    EXPECT_NE(log.find("kept as 'CurrentLevel#text'"), std::string::npos) << log;
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 0), 3);
    EXPECT_EQ(Prefs::GetString("CurrentLevel#text"), "abc");
    EXPECT_EQ(Prefs::UnsavedCount(), 0u);
}

// Whatever the file holds under a key the game reads as an int (another program's text, NULL,
// a blob, an integer beyond 32 bits, a type this build does not know), the game uses its
// default, says so once, and keeps the value, exactly as stored, under "<key>#<kind>" when it
// writes the key.
TEST_F(PrefsTypeTest, EveryWrongTypeIsReportedOnceAndKeptWhenTheKeyIsWritten) {
    // type and value are pasted unchanged into the INSERT below, so value is an SQL literal and
    // text carries its own quotes.
    struct Case {
        const char* type;
        const char* value;
        const char* holds;  // as the log says it
        const char* kind;
    };
    // 2147483648 is one more than the largest 32-bit int. 1099511627776 is 2^40, whose low 32 bits
    // are all zero: cut down to an int it would read as 0, the same as the default, so only the
    // log line tells the two apart.
    const std::vector<Case> cases = {
        {"2", "'abc'", "the text 'abc'", "text"},
        {"0", "'5'", "the text '5'", "text"},
        {"0", "NULL", "NULL", "null"},
        {"0", "x'0005'", "the blob x'0005' (2 bytes)", "blob"},
        {"0", "2147483648", "the int64 2147483648", "int64"},
        {"0", "1099511627776", "the int64 1099511627776", "int64"},
        {"1", "2.5", "the float 2.500000", "float"},
        {"9", "5", "a value of unknown type (type9) 5", "type9"},
    };
    const fs::path file = dir / "prefs.sqlite";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "|" + c.value);
        Prefs::Close();
        // DELETE also clears the copy kept by the previous case. Without it the second text case
        // would find '#text' taken and be kept under a numbered name.
        testing_support::ExecOnStoreFile(file,
                                         std::string("DELETE FROM prefs; INSERT INTO prefs VALUES "
                                                     "('CurrenctLevel', ") +
                                             c.type + ", " + c.value + ");");
        const std::string stored = testing_support::StoredRow(file, "CurrenctLevel");

        LogCapture log;
        EXPECT_EQ(Prefs::GetInt("CurrenctLevel", 0), 0);
        EXPECT_EQ(Prefs::GetInt("CurrenctLevel", 0), 0);
        EXPECT_EQ(testing_support::StoredRow(file, "CurrenctLevel"), stored)
            << "a read never writes";
        const std::string reported = std::string("'CurrenctLevel' holds ") + c.holds +
                                     ", not an int; the game uses 0 and keeps the stored value";
        // ASSERT rather than EXPECT, because the next line indexes Lines()[0].
        ASSERT_EQ(log.Lines().size(), 1u) << "reported once";
        EXPECT_NE(log.Lines()[0].find(reported), std::string::npos) << log.Lines()[0];

        Prefs::SetInt("CurrenctLevel", 3);
        const std::string kept = std::string("CurrenctLevel#") + c.kind;
        EXPECT_TRUE(
            log.Contains("it is kept as '" + kept + "' and 'CurrenctLevel' now holds an int"));
        Prefs::Close();
        EXPECT_EQ(Prefs::GetInt("CurrenctLevel", 0), 3);
        // The whole row is compared, type code included, so a copy converted to another type would
        // fail.
        EXPECT_EQ(testing_support::StoredRow(file, kept), stored);
        EXPECT_EQ(Prefs::UnsavedCount(), 0u);
    }
}

// A second wrong value of the same kind does not replace the copy kept of the first.
TEST_F(PrefsTypeTest, AnEarlierKeptValueIsNeverOverwritten) {
    const fs::path file = dir / "prefs.sqlite";
    for (const char* blob : {"x'01'", "x'02'", "x'03'"}) {
        Prefs::Close();
        testing_support::ExecOnStoreFile(
            file,
            std::string("INSERT OR REPLACE INTO prefs VALUES ('Currency', 0, ") + blob + ");");
        // No read comes first, so the write itself has to notice the blob. The three rounds fill
        // '#blob', '#blob-2' and '#blob-3' in turn.
        Prefs::SetInt("Currency", 10);
    }
    Prefs::Close();
    EXPECT_EQ(testing_support::StoredRow(file, "Currency#blob"), "0|X'01'");
    EXPECT_EQ(testing_support::StoredRow(file, "Currency#blob-2"), "0|X'02'");
    EXPECT_EQ(testing_support::StoredRow(file, "Currency#blob-3"), "0|X'03'");
    EXPECT_EQ(Prefs::GetInt("Currency"), 10);
}

// Levels read through the range check: the stored value stays, the game uses the default.
TEST_F(PrefsTypeTest, AnIntOutsideItsRangeReadsAsTheDefaultAndIsLoggedOnce) {
    // -5 is a valid int and is stored as such; the range applies only to reads that pass one.
    Prefs::SetInt("CurrenctLevel", -5);
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("CurrenctLevel", 0, 0, 1000), 0);
    EXPECT_EQ(Prefs::GetInt("CurrenctLevel", 0, 0, 1000), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("'CurrenctLevel' holds -5, outside 0 to 1000; the game uses 0"),
              std::string::npos)
        << log.Lines()[0];
    EXPECT_EQ(Prefs::GetInt("CurrenctLevel", 0), -5) << "the stored value stays";
    Prefs::SetInt("CurrenctLevel", 1000);
    // The upper bound is inclusive: 1000 is accepted for 0 to 1000.
    EXPECT_EQ(Prefs::GetInt("CurrenctLevel", 0, 0, 1000), 1000);
}

}  // namespace
}  // namespace engine
