// The store when the disk refuses writes: a full file system (the file capped at its size) and a
// store locked by another program. Values stay readable, count as unsaved, and reach the disk
// once writes succeed again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoreFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "kvfail-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<KeyValueStore> Open() {
        Result<OpenedStore> opened = KeyValueStore::Open(file);
        EXPECT_TRUE(opened.ok()) << opened.error();
        return std::move(opened.value().store);
    }

    fs::path dir;
    fs::path file;
};

TEST_F(StoreFailureTest, FullDiskKeepsTheValueUnsavedUntilARetrySucceeds) {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("CurrentLevel", 11).ok());
    store->LimitFileSize(0);
    // Text far larger than the free pages: the disk is full.
    const std::string big(64 * 1024, 'x');
    Result<void> full = store->SetString("Blob", big);
    ASSERT_FALSE(full.ok());
    EXPECT_NE(full.error().find("'Blob'"), std::string::npos) << full.error();
    EXPECT_NE(full.error().find("free some disk space"), std::string::npos) << full.error();
    EXPECT_EQ(store->GetString("Blob"), big);  // the running game still sees it
    EXPECT_EQ(store->UnsavedCount(), 1u);
    EXPECT_FALSE(store->RetryUnsaved().ok());

    store->LimitFileSize(1u << 30);
    EXPECT_TRUE(store->RetryUnsaved().ok());
    EXPECT_EQ(store->UnsavedCount(), 0u);
    store.reset();
    store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("Blob"), big);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 11);
}

TEST_F(StoreFailureTest, LockedStoreReportsBusyAndSavesOnceReleased) {
    auto store = Open();
    ASSERT_TRUE(store);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

    Result<void> locked = store->SetInt("CurrentLevel", 12);
    EXPECT_FALSE(locked.ok());
    EXPECT_NE(locked.error().find("close other copies of the game"), std::string::npos)
        << locked.error();
    EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
    EXPECT_EQ(store->UnsavedCount(), 1u);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The next write of any key also writes the one left behind.
    EXPECT_TRUE(store->SetInt("Other", 1).ok());
    EXPECT_TRUE(store->RetryUnsaved().ok());
    EXPECT_EQ(store->UnsavedCount(), 0u);
    store.reset();
    store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
}

}  // namespace
}  // namespace engine
