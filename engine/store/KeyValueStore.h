#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore;

/// Outcome of a store operation that touches the disk; `error` says what failed and what to do.
struct [[nodiscard]] StoreResult {
    std::string error;

    /// True when the operation reached the database (or there is no database to reach).
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

/// Outcome of opening a store: the store, or a message naming the path, the cause and the remedy.
struct [[nodiscard]] StoreOpenResult {
    std::unique_ptr<KeyValueStore> store;
    std::string error;

    /// True when `store` is set.
    bool Ok() const { return store != nullptr; }
    explicit operator bool() const { return Ok(); }
};

/// Kind of value held under a key; a key has exactly one kind at a time.
enum class ValueType : std::uint8_t { Int = 0, Float = 1, Text = 2 };

/// Typed int/float/text values by key, persisted in one SQLite file.
///
/// Every value is cached in memory when the store opens, so reads never touch the disk. Each
/// setter is its own committed transaction: once it returns, the value survives the process being
/// killed. A setter updates the cache even when the disk write fails, so the running game sees what
/// it wrote; the result reports that it was not persisted, and the key counts as unsaved until a
/// later write of it or RetryUnsaved reaches the disk.
///
/// Types: a key remembers the type it was last written with. Reading it as another type returns
/// the caller's default (an int key is not read as a float, nor a float as an int), and writing it
/// with another type replaces both value and type. Has and Delete ignore the type.
///
/// Not thread-safe: use from one thread (the game's main thread).
class KeyValueStore {
public:
    /// Opens (creating if needed) the store file at `path`; its directory must already exist.
    static StoreOpenResult Open(const std::filesystem::path& path);
    /// A store that keeps values for this run only; used when no file can be opened.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The int under `key`, or `def` when absent or stored as another type.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    /// The float under `key`, or `def` when absent or stored as another type.
    float GetFloat(std::string_view key, float def = 0.0f) const;
    /// The text under `key`, or `def` when absent or stored as another type.
    std::string GetString(std::string_view key, std::string_view def = {}) const;

    /// Stores an int under `key` and commits it.
    StoreResult SetInt(std::string_view key, std::int32_t value);
    /// Stores a float under `key` and commits it; infinities, -0 and NaN read back as written.
    StoreResult SetFloat(std::string_view key, float value);
    /// Stores text under `key` and commits it.
    StoreResult SetString(std::string_view key, std::string_view value);

    /// Whether any value is stored under `key`.
    bool Has(std::string_view key) const;
    /// Removes `key` if present and commits.
    StoreResult Delete(std::string_view key);
    /// Removes every key and commits.
    StoreResult DeleteAll();

    /// Number of keys held.
    std::size_t Count() const { return values.size(); }
    /// The file behind the store; empty for an in-memory store.
    const std::filesystem::path& Path() const { return path; }
    /// Whether values are written to a file (false for the in-memory fallback).
    bool IsPersistent() const { return db != nullptr; }

    /// The kind of value under `key`, or none when absent.
    std::optional<ValueType> TypeOf(std::string_view key) const;
    /// The value under `key` as text for messages ("12", "'abc'"), empty when absent.
    std::string Describe(std::string_view key) const;

    /// Keys whose value in memory is not on disk (a write or delete that failed).
    std::size_t UnsavedCount() const { return unsaved.size() + (unsavedDeleteAll ? 1 : 0); }
    /// Writes again every value not yet on disk; ok once all of them are.
    StoreResult RetryUnsaved();
    /// Caps the file at about `bytes` (at least its present size): writes past it fail as on
    /// a full disk. For tests and tools.
    void LimitFileSize(std::uint64_t bytes);

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    KeyValueStore() = default;
    StoreResult Write(std::string_view key, Value value);
    StoreResult Persist(std::string_view key, const Value& held);
    StoreResult PersistDelete(std::string_view key);
    StoreResult Fail(std::string_view what) const;
    const Value* Find(std::string_view key) const;

    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values;
    std::filesystem::path path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    std::set<std::string, std::less<>> unsaved;
    bool unsavedDeleteAll = false;
};

}  // namespace engine
