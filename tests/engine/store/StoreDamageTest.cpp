// A store file damaged on disk: bytes flipped in one of its data pages, garbage in place of a
// database. The store finds it at open, keeps it aside byte for byte, and goes on with a fresh
// file holding every value that can still be read.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "tests/support/StoreFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ExecOnStoreFile;
using testing_support::IntegrityOf;
using testing_support::StoredRow;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The files beside `file` whose names start with "<name>.damaged-", without their logs.
std::vector<fs::path> DamagedCopies(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

class StoreDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "kvdamage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A real store of the game's shape: progress, settings and enough skin keys to fill several
    // data pages. Closed, so everything is in the main file.
    void WriteStore() {
        Result<OpenedStore> opened = KeyValueStore::Open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        KeyValueStore& store = *opened.value().store;
        ASSERT_TRUE(store.SetInt("CurrenctLevel", 5).ok());
        ASSERT_TRUE(store.SetInt("WeaponCount", 3).ok());
        ASSERT_TRUE(store.SetFloat("BreakForceValue", 1250.5f).ok());
        for (int i = 0; i < 60; ++i) {
            const std::string key = "skin" + std::to_string(100 + i);
            const std::string text(200, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(store.SetString(key, text).ok());
            texts[key] = text;
        }
    }

    // Flips the first bytes (the page header) of a data page of the table: a leaf in the middle
    // of the key order that holds neither of the progress keys. Returns how many values lived
    // on it.
    int FlipBytesInADataPage() {
        std::string bytes = ReadBytes(file);
        constexpr std::size_t pageSize = 4096;
        std::vector<std::size_t> leaves;
        for (std::size_t page = 1; page * pageSize < bytes.size(); ++page) {
            const std::string_view content(bytes.data() + page * pageSize, pageSize);
            // 0x0a: a leaf page of a key-ordered table (WITHOUT ROWID).
            if (static_cast<unsigned char>(content[0]) == 0x0a &&
                content.find("CurrenctLevel") == std::string_view::npos &&
                content.find("WeaponCount") == std::string_view::npos)
                leaves.push_back(page);
        }
        EXPECT_GE(leaves.size(), 2u) << "the fixture should span several data pages";
        if (leaves.empty()) return 0;
        const std::size_t at = leaves[leaves.size() / 2] * pageSize;
        const int cells = (static_cast<unsigned char>(bytes[at + 3]) << 8) |
                          static_cast<unsigned char>(bytes[at + 4]);
        for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(bytes[at + i] ^ 0xff);
        WriteBytes(file, bytes);
        const fs::path probe = dir / "probe.sqlite";
        fs::copy_file(file, probe);
        EXPECT_NE(IntegrityOf(probe), "ok") << "the flipped bytes should break the file";
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(probe.string() + suffix);
        return cells;
    }

    fs::path dir;
    fs::path file;
    std::map<std::string, std::string> texts;
};

TEST_F(StoreDamageTest, FlippedBytesInADataPageAreFoundAtOpenAndTheRestIsSalvaged) {
    WriteStore();
    const int lost = FlipBytesInADataPage();
    ASSERT_GT(lost, 0);
    const std::string damagedBytes = ReadBytes(file);

    Result<OpenedStore> opened = KeyValueStore::Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_TRUE(opened.value().recovered);
    const StoreRecovery& recovery = *opened.value().recovered;
    EXPECT_FALSE(recovery.cause.empty());
    const std::size_t total = texts.size() + 3;
    EXPECT_EQ(recovery.salvaged, total - static_cast<std::size_t>(lost));

    // Progress reads as it was, not as a fresh install.
    KeyValueStore& store = *opened.value().store;
    EXPECT_EQ(store.GetInt("CurrenctLevel", -1), 5);
    EXPECT_EQ(store.GetInt("WeaponCount", -1), 3);
    EXPECT_EQ(store.GetFloat("BreakForceValue"), 1250.5f);
    EXPECT_EQ(store.Count(), recovery.salvaged);
    // What was read back is what was written: the damage brought in no garbage.
    for (const auto& [key, text] : texts) {
        if (store.Has(key)) {
            EXPECT_EQ(store.GetString(key), text) << key;
        }
    }

    // The damaged file is kept byte for byte, beside the store, under the name reported.
    ASSERT_EQ(DamagedCopies(file), std::vector<fs::path>{recovery.damagedCopy});
    EXPECT_EQ(ReadBytes(recovery.damagedCopy), damagedBytes);

    // The fresh file is sound, keeps what was salvaged, and opens without a second recovery.
    ASSERT_TRUE(store.SetInt("CurrenctLevel", 6).ok());
    opened.value().store.reset();
    EXPECT_EQ(IntegrityOf(file), "ok");
    Result<OpenedStore> again = KeyValueStore::Open(file);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_FALSE(again.value().recovered);
    EXPECT_EQ(again.value().store->GetInt("CurrenctLevel"), 6);
    EXPECT_EQ(again.value().store->Count(), recovery.salvaged);
    EXPECT_EQ(DamagedCopies(file).size(), 1u);
}

// Values committed only to the log (a crash before it was folded back) are read from it, and
// the log goes with the damaged copy, so the pair still opens as it was found.
TEST_F(StoreDamageTest, TheLogMovesWithTheDamagedCopy) {
    WriteStore();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 9 WHERE key = 'CurrenctLevel';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    ASSERT_GT(FlipBytesInADataPage(), 0);
    const std::string logBytes = ReadBytes(file.string() + "-wal");

    Result<OpenedStore> opened = KeyValueStore::Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_TRUE(opened.value().recovered);
    EXPECT_EQ(opened.value().store->GetInt("CurrenctLevel"), 9);
    opened.value().store.reset();

    const fs::path copy = opened.value().recovered->damagedCopy;
    EXPECT_EQ(ReadBytes(copy.string() + "-wal"), logBytes);
    EXPECT_EQ(StoredRow(copy, "CurrenctLevel"), "0|9");
}

TEST_F(StoreDamageTest, AFileThatIsNoDatabaseIsKeptAsideAndAFreshStoreStarts) {
    const std::string garbage(4096, 'x');
    WriteBytes(file, garbage);

    Result<OpenedStore> opened = KeyValueStore::Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_TRUE(opened.value().recovered);
    EXPECT_NE(opened.value().recovered->cause.find("not a database"), std::string::npos)
        << opened.value().recovered->cause;
    EXPECT_EQ(opened.value().recovered->salvaged, 0u);
    EXPECT_EQ(ReadBytes(opened.value().recovered->damagedCopy), garbage);
    EXPECT_EQ(opened.value().store->Count(), 0u);
    EXPECT_TRUE(opened.value().store->SetInt("CurrenctLevel", 1).ok());
    opened.value().store.reset();
    EXPECT_EQ(IntegrityOf(file), "ok");
}

// A table of another layout under the store's name is not a store this game wrote.
TEST_F(StoreDamageTest, ATableOfAnotherLayoutIsKeptAside) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE prefs (name TEXT, data BLOB); "
                               "INSERT INTO prefs VALUES ('a', x'00');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Result<OpenedStore> opened = KeyValueStore::Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_TRUE(opened.value().recovered);
    EXPECT_NE(opened.value().recovered->cause.find("another layout"), std::string::npos)
        << opened.value().recovered->cause;
    opened.value().store.reset();
    EXPECT_EQ(testing_support::StoredRow(opened.value().recovered->damagedCopy, "a"), "");
}

// When the fresh store cannot be made, nothing is touched: the damaged file stays where it was
// for the next start, and the open fails naming the reason.
TEST_F(StoreDamageTest, ADamagedStoreThatCannotBeReplacedIsLeftAsFound) {
    WriteStore();
    ASSERT_GT(FlipBytesInADataPage(), 0);
    const std::string damagedBytes = ReadBytes(file);
    fs::create_directories(file.string() + ".recovering" + "/in the way");

    Result<OpenedStore> opened = KeyValueStore::Open(file);
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("is damaged"), std::string::npos) << opened.error();
    EXPECT_NE(opened.error().find(".recovering"), std::string::npos) << opened.error();
    EXPECT_EQ(ReadBytes(file), damagedBytes);
    EXPECT_TRUE(DamagedCopies(file).empty());
}

class PrefsDamageTest : public StoreDamageTest {
protected:
    void SetUp() override {
        StoreDamageTest::SetUp();
        DataDir::SetOverride(dir);
        Prefs::Close();
        Log::SetConsole(false);  // the test reads the lines through a capture
    }
    void TearDown() override {
        Log::SetConsole(true);
        Prefs::Close();
        DataDir::ClearOverride();
        StoreDamageTest::TearDown();
    }
};

// The player's progress survives the damage, the log says what happened and where the damaged
// file is, and the notice tells the player.
TEST_F(PrefsDamageTest, TheGameGoesOnWithTheSalvagedProgressAndSaysSo) {
    WriteStore();
    const int lost = FlipBytesInADataPage();
    ASSERT_GT(lost, 0);

    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("CurrenctLevel"), 5);
    EXPECT_TRUE(Prefs::IsPersistent());
    const std::vector<fs::path> copies = DamagedCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(log.Contains("the store '" + file.string() + "' was damaged"))
        << log.Lines().size();
    EXPECT_TRUE(log.Contains("it is kept as '" + copies[0].string() + "'"));
    const std::size_t salvaged = texts.size() + 3 - static_cast<std::size_t>(lost);
    EXPECT_TRUE(log.Contains("holding the " + std::to_string(salvaged) + " values"));
    EXPECT_EQ(Prefs::Notice(),
              "Save was damaged: " + std::to_string(salvaged) + " values recovered");

    // Saved progress goes on in the fresh file; the next start has nothing to report.
    Prefs::SetInt("CurrenctLevel", 6);
    EXPECT_EQ(Prefs::UnsavedCount(), 0u);
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("CurrenctLevel"), 6);
    EXPECT_EQ(Prefs::Notice(), "");
}

}  // namespace
}  // namespace engine
