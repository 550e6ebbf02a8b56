/*
 * Tests the SQLite-backed key-value store for exact round trips, strict types, refusal of files it
 * cannot use and survival of a killed writer. Most tests write through one store, let it close and
 * open the same file again, so that the values read come from disk and not from memory. Where the
 * setters cannot produce a state, the file is prepared with plain SQL and its rows are compared
 * directly. Each test works in a temporary directory of its own.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/StoreFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string,
        // and the directory name is known only after the call.
        std::string pattern = (fs::path(::testing::TempDir()) / "kvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<KeyValueStore> OpenOrFail() {
        Result<OpenedStore> opened = KeyValueStore::Open(file);
        // ASSERT macros need a function that returns void, so this only records the failure;
        // callers add ASSERT_TRUE on the result to stop the test.
        EXPECT_TRUE(opened.ok()) << opened.error();
        return std::move(opened.value().store);
    }

    fs::path dir;
    fs::path file;
};

// Values that break naive storage: extremes, floats SQLite treats specially, text with quotes,
// NUL bytes and non-ASCII, keys that would break concatenated SQL.
TEST_F(KeyValueStoreTest, ValuesRoundTripThroughReopen) {
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"zero", 0},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"it's; DROP TABLE prefs; --", -1},
    };
    const std::vector<std::pair<std::string, float>> floats = {
        {"pi", 3.14159274f},
        {"negative zero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minus infinity", -std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()},
        {"whole", 1000.0f},
    };
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"quotes", "'\"); DELETE FROM prefs; --"},
        {"unicode", "Ragdoll \xC3\xA9\xE2\x9C\x93"},
        {std::string("key\0nul", 7), std::string("a\0b", 3)},
        {"", "empty key"},
    };
    {
        // The inner scope closes this store before the file is opened again below.
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : ints) EXPECT_TRUE(store->SetInt(key, value).ok());
        for (const auto& [key, value] : floats) EXPECT_TRUE(store->SetFloat(key, value).ok());
        for (const auto& [key, value] : texts) EXPECT_TRUE(store->SetString(key, value).ok());
        // Kept out of the table because NaN is not equal to itself and would fail the comparison
        // in the loop; it is the extra 1 in the count below.
        EXPECT_TRUE(store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN()).ok());
    }
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), ints.size() + floats.size() + texts.size() + 1);
    // The default 42 is not among the stored values, so a lost key cannot pass as a correct read.
    // The "?" for texts does the same, where an empty default would hide a lost empty string.
    for (const auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, 42), value) << key;
    for (const auto& [key, value] : floats) {
        const float read = store->GetFloat(key, 42.0f);
        EXPECT_EQ(read, value) << key;
        // -0.0f equals 0.0f in a comparison, so only the sign bit shows that the negative zero was
        // kept.
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << key;
    }
    for (const auto& [key, value] : texts) EXPECT_EQ(store->GetString(key, "?"), value) << key;
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 0.0f)));
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheDefault) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("i", 7).ok());
    ASSERT_TRUE(store->SetFloat("f", 2.5f).ok());
    ASSERT_TRUE(store->SetString("s", "12").ok());

    // Nothing is converted between types: the int 7 is not read as 7.0, nor is the text "12"
    // parsed as a number. Has ignores the type and reports the key as present.
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "def"), "def");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_TRUE(store->Has("i"));
    EXPECT_TRUE(store->Has("s"));

    // A write with another type replaces the type, also on disk.
    ASSERT_TRUE(store->SetString("i", "now text").ok());
    // Closes the store first; the assignment alone would open the second one while the first is
    // still open.
    store.reset();
    store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("i", -1), -1);
    EXPECT_EQ(store->GetString("i"), "now text");
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveDefaultsWithoutBeingWritten) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("missing", 5), 5);
    EXPECT_EQ(store->GetFloat("missing", 1000.0f), 1000.0f);
    EXPECT_EQ(store->GetString("missing", "x"), "x");
    EXPECT_FALSE(store->Has("missing"));
    // Asking with a default must not store that default.
    EXPECT_EQ(store->Count(), 0u);
}

TEST_F(KeyValueStoreTest, DeletesPersist) {
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetInt("a", 1).ok());
        ASSERT_TRUE(store->SetInt("b", 2).ok());
        ASSERT_TRUE(store->Delete("a").ok());
        // Deleting an absent key counts as success, so callers need not ask Has first.
        EXPECT_TRUE(store->Delete("never there").ok());
        EXPECT_FALSE(store->Has("a"));
    }
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->Has("a"));
        EXPECT_EQ(store->GetInt("b"), 2);
        ASSERT_TRUE(store->DeleteAll().ok());
        EXPECT_EQ(store->Count(), 0u);
        // Written after DeleteAll in the same session, to show that the store remains usable and
        // that only the later value reaches the next one.
        ASSERT_TRUE(store->SetInt("after", 3).ok());
    }
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), 1u);
    EXPECT_EQ(store->GetInt("after"), 3);
}

// A file that is no database is not refused but kept aside (StoreDamageTest).
TEST_F(KeyValueStoreTest, AMissingDirectoryIsReportedWithThePathAndTheRemedy) {
    // Open does not create the missing directory. Its message has to name the path and the option
    // that changes it, so rewording the message can break this test.
    Result<OpenedStore> missingDir = KeyValueStore::Open(dir / "no such dir" / "prefs.sqlite");
    EXPECT_FALSE(missingDir.ok());
    EXPECT_NE(missingDir.error().find("no such dir"), std::string::npos) << missingDir.error();
    EXPECT_NE(missingDir.error().find("--data-dir"), std::string::npos) << missingDir.error();
}

TEST_F(KeyValueStoreTest, RefusesAFileFromANewerVersion) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Sets the schema version that SQLite keeps in the file header to 99, far enough ahead to
    // count as newer, and thereby creates the file.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    Result<OpenedStore> opened = KeyValueStore::Open(file);
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("newer"), std::string::npos) << opened.error();
}

TEST_F(KeyValueStoreTest, InMemoryStoreHoldsValuesButNoFile) {
    auto store = KeyValueStore::OpenInMemory();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(store->SetInt("a", 1).ok());
    EXPECT_TRUE(store->SetString("b", "x").ok());
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_TRUE(store->Delete("a").ok());
    EXPECT_FALSE(store->Has("a"));
    // Neither writing nor deleting may leave a file behind in the test's directory.
    EXPECT_TRUE(fs::is_empty(dir));
}

// Rows the game's setters never write (another program, an older or newer build, a damaged
// page read as a value): each is read as the default under every getter, named by its kind,
// and left on disk exactly as found; Copy keeps it under another key exactly as well.
TEST_F(KeyValueStoreTest, ValuesOfAnyOtherFormAreKeptExactlyAndReadAsTheDefault) {
    // One row to be planted in the table, with the answers expected for it. The two literals go
    // into the SQL text unchanged, so text values carry their own quotes.
    struct Case {
        const char* key;
        const char* type;   // the type column, as an SQL literal
        const char* value;  // the value column, as an SQL literal
        const char* kind;
        const char* described;
    };
    // Type 0 goes with a 32-bit integer, as the row "0|7" at the end shows. 2147483648 is one more
    // than that range holds and -2147483649 one less, so both count as int64; 1e300 is beyond the
    // range of a float and counts as float64. A long blob is described by its first bytes only,
    // but with its full length.
    const std::vector<Case> cases = {
        {"TextInInt", "0", "'abc'", "text", "'abc'"},
        {"NullInInt", "0", "NULL", "null", "NULL"},
        {"BlobInInt", "0", "x'00ff10'", "blob", "x'00ff10' (3 bytes)"},
        {"RealInInt", "0", "2.5", "float", "2.5"},
        {"TwoTo31", "0", "2147483648", "int64", "2147483648"},
        {"TwoTo40", "0", "1099511627776", "int64", "1099511627776"},
        {"BelowInt32", "0", "-2147483649", "int64", "-2147483649"},
        {"IntInFloat", "1", "1000", "int", "1000"},
        {"HugeFloat", "1", "1e300", "float64", "1.0000000000000001e+300"},
        {"TextInFloat", "1", "'1.5'", "text", "'1.5'"},
        {"IntInText", "2", "5", "int", "5"},
        {"BlobInText", "2", "x'41'", "blob", "x'41' (1 byte)"},
        {"UnknownType", "7", "12", "type7", "12"},
        {"NegativeType", "-1", "12", "type-1", "12"},
        {"TextType", "'int'", "12", "untyped", "12"},
        {"LongBlob", "0", "zeroblob(40)", "blob",
         "x'00000000000000000000000000000000...' (40 bytes)"},
    };
    std::string sql;
    for (const Case& c : cases)
        sql += std::string("INSERT INTO prefs VALUES ('") + c.key + "', " + c.type + ", " +
               c.value + ");";
    // The 32-bit edges are plain ints; -5 is an int too (whether it makes sense is the reader's
    // business).
    sql +=
        "INSERT INTO prefs VALUES ('Max', 0, 2147483647), ('Min', 0, -2147483648), ('Minus5', 0, "
        "-5);";
    testing_support::ExecOnStoreFile(file, sql);
    // The rows as they stand before any store has opened the file, to be compared after it has
    // been used.
    std::vector<std::string> before;
    for (const Case& c : cases) before.push_back(testing_support::StoredRow(file, c.key));

    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("Max"), 2147483647);
        // Written as a subtraction because 2147483648 does not fit an int, so the literal with a
        // minus sign would have a wider type.
        EXPECT_EQ(store->GetInt("Min"), -2147483647 - 1);
        EXPECT_EQ(store->GetInt("Minus5"), -5);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(store->Has(c.key));
            // TypeOf puts all these rows under Other; KindOf and Describe are what tell them
            // apart.
            EXPECT_EQ(store->TypeOf(c.key), ValueType::Other);
            EXPECT_EQ(store->KindOf(c.key), c.kind);
            EXPECT_EQ(store->Describe(c.key), c.described);
            // All three getters are tried on each row, including the one that matches its type
            // column: a row of type 0 holding text is not an int either.
            EXPECT_EQ(store->GetInt(c.key, 42), 42);
            EXPECT_EQ(store->GetFloat(c.key, 4.5f), 4.5f);
            EXPECT_EQ(store->GetString(c.key, "def"), "def");
            // Copy has to carry over the type and value columns as they are; going through a
            // getter would store the default instead.
            ASSERT_TRUE(store->Copy(c.key, std::string(c.key) + "#copy").ok());
        }
        // Other keys written meanwhile leave them alone.
        ASSERT_TRUE(store->SetInt("CurrenctLevel", 3).ok());
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].key);
        // Read directly from the file after the store has closed, since its own getters would show
        // only defaults for these rows.
        EXPECT_EQ(testing_support::StoredRow(file, cases[i].key), before[i]);
        EXPECT_EQ(testing_support::StoredRow(file, std::string(cases[i].key) + "#copy"), before[i]);
    }
    // Read again after the copies went through the store: still the same kind.
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->KindOf("BlobInInt#copy"), "blob");
    EXPECT_EQ(store->KindOf("TwoTo31#copy"), "int64");
    // A setter replaces the value and its type, as for any key of another type.
    ASSERT_TRUE(store->SetInt("TwoTo31", 7).ok());
    EXPECT_EQ(store->GetInt("TwoTo31"), 7);
    // StoredRow joins the type and value columns with a bar: type 0, value 7.
    EXPECT_EQ(testing_support::StoredRow(file, "TwoTo31"), "0|7");
}

// Child side of the kill test: writes forever and reports each write only after it returned.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int round, int reportFd) {
    Result<OpenedStore> opened = KeyValueStore::Open(file);
    if (!opened) _exit(2);
    KeyValueStore& store = *opened.value().store;
    // The letter differs by round, so text from one round cannot pass for another's, and 2000
    // bytes make each write larger than a bare number.
    const std::string filler(2000, static_cast<char>('a' + round));
    for (std::int32_t i = 0; i < 1'000'000; ++i) {
        const std::string key = "r" + std::to_string(round) + "/" + std::to_string(i);
        if (!store.SetInt(key, i).ok()) _exit(3);
        if (!store.SetString(key + "/text", filler + std::to_string(i)).ok()) _exit(3);
        if (!store.SetInt("counter", i).ok()) _exit(3);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
    // Reached only if the kill never came; the parent treats this as a failure because the child
    // did not die from the signal.
    _exit(0);
}

// All rounds use the same file, so each child opens what the one killed before it left behind.
// Killing a process does not lose data already handed to the operating system, so this covers a
// crash of the program and not a power cut.
TEST_F(KeyValueStoreTest, EveryReturnedWriteSurvivesSigkill) {
    // Kill after a different number of acknowledged writes each round, while the child keeps
    // writing, so the kill lands at varied points inside a write.
    const std::vector<int> killAfter = {1, 23, 150, 417, 60};
    std::vector<std::vector<std::int32_t>> acknowledged(killAfter.size());

    for (std::size_t round = 0; round < killAfter.size(); ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(file, static_cast<int>(round), fds[1]);
        }
        // The parent must give up its copy of the write end; otherwise read would never see the
        // end of the pipe after the child's death and the loop would hang.
        close(fds[1]);

        std::vector<std::int32_t>& got = acknowledged[round];
        std::int32_t value = 0;
        bool killed = false;
        // Reports are 4-byte pipe writes, which arrive whole.
        while (read(fds[0], &value, sizeof value) == sizeof value) {
            // Reading goes on after the kill until the pipe is empty. Reports still waiting in it
            // stand for returned writes as well, so a round set to 23 may check more than 23
            // entries.
            got.push_back(value);
            if (!killed && static_cast<int>(got.size()) == killAfter[round]) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        // Waits until the child is really gone before the file is opened again, and collects the
        // status that tells a kill from an exit.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended on its own, status " << status;

        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        // Earlier rounds are checked again as well, so a later kill or reopening that damages
        // older data is noticed too.
        for (std::size_t r = 0; r <= round; ++r) {
            const std::string filler(2000, static_cast<char>('a' + r));
            for (const std::int32_t i : acknowledged[r]) {
                const std::string key = "r" + std::to_string(r) + "/" + std::to_string(i);
                // Indexes start at 0, so the default -1 can only mean a missing entry.
                ASSERT_EQ(store->GetInt(key, -1), i) << key;
                ASSERT_EQ(store->GetString(key + "/text"), filler + std::to_string(i)) << key;
            }
        }
        // The last write may have landed without being reported, never the other way round.
        EXPECT_GE(store->GetInt("counter", -1), got.back());
    }
}

}  // namespace
}  // namespace engine
