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

namespace engine {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "kvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<KeyValueStore> OpenOrFail() {
        StoreOpenResult opened = KeyValueStore::Open(file);
        EXPECT_TRUE(opened.Ok()) << opened.error;
        return std::move(opened.store);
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
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : ints) EXPECT_TRUE(store->SetInt(key, value).Ok());
        for (const auto& [key, value] : floats) EXPECT_TRUE(store->SetFloat(key, value).Ok());
        for (const auto& [key, value] : texts) EXPECT_TRUE(store->SetString(key, value).Ok());
        EXPECT_TRUE(store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN()).Ok());
    }
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), ints.size() + floats.size() + texts.size() + 1);
    for (const auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, 42), value) << key;
    for (const auto& [key, value] : floats) {
        const float read = store->GetFloat(key, 42.0f);
        EXPECT_EQ(read, value) << key;
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << key;
    }
    for (const auto& [key, value] : texts) EXPECT_EQ(store->GetString(key, "?"), value) << key;
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 0.0f)));
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheDefault) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("i", 7).Ok());
    ASSERT_TRUE(store->SetFloat("f", 2.5f).Ok());
    ASSERT_TRUE(store->SetString("s", "12").Ok());

    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "def"), "def");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_TRUE(store->Has("i"));
    EXPECT_TRUE(store->Has("s"));

    // A write with another type replaces the type, also on disk.
    ASSERT_TRUE(store->SetString("i", "now text").Ok());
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
    EXPECT_EQ(store->Count(), 0u);
}

TEST_F(KeyValueStoreTest, DeletesPersist) {
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetInt("a", 1).Ok());
        ASSERT_TRUE(store->SetInt("b", 2).Ok());
        ASSERT_TRUE(store->Delete("a").Ok());
        EXPECT_TRUE(store->Delete("never there").Ok());
        EXPECT_FALSE(store->Has("a"));
    }
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->Has("a"));
        EXPECT_EQ(store->GetInt("b"), 2);
        ASSERT_TRUE(store->DeleteAll().Ok());
        EXPECT_EQ(store->Count(), 0u);
        ASSERT_TRUE(store->SetInt("after", 3).Ok());
    }
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), 1u);
    EXPECT_EQ(store->GetInt("after"), 3);
}

TEST_F(KeyValueStoreTest, OpenFailuresNameThePathAndLeaveTheFileAlone) {
    StoreOpenResult missingDir = KeyValueStore::Open(dir / "no such dir" / "prefs.sqlite");
    EXPECT_FALSE(missingDir.Ok());
    EXPECT_NE(missingDir.error.find("no such dir"), std::string::npos) << missingDir.error;
    EXPECT_NE(missingDir.error.find("--data-dir"), std::string::npos) << missingDir.error;

    const std::string garbage(4096, 'x');
    std::ofstream(file, std::ios::binary) << garbage;
    StoreOpenResult notADatabase = KeyValueStore::Open(file);
    EXPECT_FALSE(notADatabase.Ok());
    EXPECT_NE(notADatabase.error.find(file.string()), std::string::npos) << notADatabase.error;
    EXPECT_NE(notADatabase.error.find("move it away"), std::string::npos) << notADatabase.error;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(KeyValueStoreTest, RefusesAFileFromANewerVersion) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    StoreOpenResult opened = KeyValueStore::Open(file);
    EXPECT_FALSE(opened.Ok());
    EXPECT_NE(opened.error.find("newer"), std::string::npos) << opened.error;
}

TEST_F(KeyValueStoreTest, InMemoryStoreHoldsValuesButNoFile) {
    auto store = KeyValueStore::OpenInMemory();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(store->SetInt("a", 1).Ok());
    EXPECT_TRUE(store->SetString("b", "x").Ok());
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_TRUE(store->Delete("a").Ok());
    EXPECT_FALSE(store->Has("a"));
    EXPECT_TRUE(fs::is_empty(dir));
}

// Child side of the kill test: writes forever and reports each write only after it returned.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int round, int reportFd) {
    StoreOpenResult opened = KeyValueStore::Open(file);
    if (!opened) _exit(2);
    KeyValueStore& store = *opened.store;
    const std::string filler(2000, static_cast<char>('a' + round));
    for (std::int32_t i = 0; i < 1'000'000; ++i) {
        const std::string key = "r" + std::to_string(round) + "/" + std::to_string(i);
        if (!store.SetInt(key, i).Ok()) _exit(3);
        if (!store.SetString(key + "/text", filler + std::to_string(i)).Ok()) _exit(3);
        if (!store.SetInt("counter", i).Ok()) _exit(3);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
}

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
        close(fds[1]);

        std::vector<std::int32_t>& got = acknowledged[round];
        std::int32_t value = 0;
        bool killed = false;
        // Reports are 4-byte pipe writes, which arrive whole.
        while (read(fds[0], &value, sizeof value) == sizeof value) {
            got.push_back(value);
            if (!killed && static_cast<int>(got.size()) == killAfter[round]) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended on its own, status " << status;

        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        for (std::size_t r = 0; r <= round; ++r) {
            const std::string filler(2000, static_cast<char>('a' + r));
            for (const std::int32_t i : acknowledged[r]) {
                const std::string key = "r" + std::to_string(r) + "/" + std::to_string(i);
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
