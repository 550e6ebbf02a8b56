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
#include <vector>

#include "engine/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore;

/// What Open did with a damaged file it found: the file is kept beside the store, never deleted.
struct StoreRecovery {
    /// What the check at open found ("On tree page 2 cell 1: ...", "file is not a database").
    std::string cause;
    /// Where the damaged file now lives (`<store>.damaged-<UTC time>`), with its log beside it.
    std::filesystem::path damagedCopy;
    /// Values read from the damaged file into the fresh store.
    std::size_t salvaged = 0;
};

/// A store that Open opened.
struct OpenedStore {
    std::unique_ptr<KeyValueStore> store;
    /// Set when the file at the path was damaged and `store` is the fresh one that replaced it.
    std::optional<StoreRecovery> recovered;
};

/// Kind of value held under a key; a key has exactly one kind at a time. `Other` is a value this
/// version cannot read as any of the three (a blob, NULL, an integer beyond 32 bits, an unknown
/// type): it is kept exactly as found, and KindOf names it.
enum class ValueType : std::uint8_t { Int = 0, Float = 1, Text = 2, Other = 3 };

/// Typed int/float/text values by key, persisted in one SQLite file.
///
/// Every value is cached in memory when the store opens, so reads never touch the disk. Each
/// setter is its own committed transaction: once it returns, the value survives the process being
/// killed. An operation that touches the disk succeeds once it reaches the database (or when
/// there is no database to reach), else fails with what failed and what to do. A setter updates
/// the cache even when the disk write fails, so the running game sees what it wrote; the result
/// reports that it was not persisted, and the key counts as unsaved until a later write of it or
/// RetryUnsaved reaches the disk.
///
/// Types: a key remembers the type it was last written with. Reading it as another type returns
/// the caller's default (an int key is not read as a float, nor a float as an int), and writing it
/// with another type replaces both value and type. Has and Delete ignore the type. Integers are
/// read as 64-bit: one outside the 32-bit range is never cut down to fit, it is an `Other` value
/// of kind "int64". `Other` values read as the default under every getter, and stay untouched
/// on disk until a setter or Delete replaces them; Copy keeps one under another key first.
///
/// Damage: Open runs SQLite's quick check. A file that fails it (or is no database at all) is
/// moved aside as `<path>.damaged-<time>` and replaced by a fresh store holding every value that
/// could still be read; `OpenedStore::recovered` says so. The damaged file is copied byte for
/// byte and its log moved with it, so the pair opens as it was found.
///
/// Not thread-safe: use from one thread (the game's main thread).
class KeyValueStore {
public:
    /// Opens (creating if needed) the store file at `path`; its directory must already exist.
    /// Fails with a message naming the path, the cause and the remedy.
    static Result<OpenedStore> Open(const std::filesystem::path& path);
    /// A store that keeps values for this run only; used when no file can be opened.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The int under `key`, or `def` when absent, stored as another type or beyond 32 bits.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    /// The float under `key`, or `def` when absent or stored as another type.
    float GetFloat(std::string_view key, float def = 0.0f) const;
    /// The text under `key`, or `def` when absent or stored as another type.
    std::string GetString(std::string_view key, std::string_view def = {}) const;

    /// Stores an int under `key` and commits it.
    Result<void> SetInt(std::string_view key, std::int32_t value);
    /// Stores a float under `key` and commits it; infinities, -0 and NaN read back as written.
    Result<void> SetFloat(std::string_view key, float value);
    /// Stores text under `key` and commits it.
    Result<void> SetString(std::string_view key, std::string_view value);

    /// Whether any value is stored under `key`.
    bool Has(std::string_view key) const;
    /// Removes `key` if present and commits.
    Result<void> Delete(std::string_view key);
    /// Removes every key and commits.
    Result<void> DeleteAll();

    /// Number of keys held.
    std::size_t Count() const { return values.size(); }
    /// The file behind the store; empty for an in-memory store.
    const std::filesystem::path& Path() const { return path; }
    /// Whether values are written to a file (false for the in-memory fallback).
    bool IsPersistent() const { return db != nullptr; }

    /// The kind of value under `key`, or none when absent.
    std::optional<ValueType> TypeOf(std::string_view key) const;
    /// The kind under `key` as a word for messages and key suffixes: "int", "float", "text", or
    /// for `Other` values "int64", "float64", "blob", "null", "type<N>" (a type this version does
    /// not know) or "untyped"; empty when absent.
    std::string KindOf(std::string_view key) const;
    /// The value under `key` as text for messages ("12", "'abc'", "x'00ff' (2 bytes)", "NULL"),
    /// empty when absent.
    std::string Describe(std::string_view key) const;
    /// Stores an exact copy of the value under `from` (any kind, `Other` included) under `to`
    /// and commits it; does nothing when `from` is absent.
    Result<void> Copy(std::string_view from, std::string_view to);

    /// Keys whose value in memory is not on disk (a write or delete that failed).
    std::size_t UnsavedCount() const { return unsaved.size() + (unsavedDeleteAll ? 1 : 0); }
    /// Writes again every value not yet on disk; ok once all of them are.
    Result<void> RetryUnsaved();
    /// Caps the file at about `bytes` (at least its present size): writes past it fail as on
    /// a full disk. For tests and tools.
    void LimitFileSize(std::uint64_t bytes);

private:
    // One value of a row exactly as SQLite holds it; how `Other` values are kept.
    struct Raw {
        enum class Class : std::uint8_t { Null, Integer, Real, Text, Blob };
        Class type = Class::Null;
        std::int64_t integer = 0;
        double real = 0;
        std::string bytes;
    };
    // A row this version cannot read: its type column and its value column, as found.
    struct Foreign {
        Raw type;
        Raw value;
    };
    // A row of the table as read from a file (salvage and load).
    struct Row {
        std::string key;
        Raw type;
        Raw value;
    };

    using Value = std::variant<std::int32_t, float, std::string, Foreign>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    KeyValueStore() = default;
    // Opens `path` as it is; on damage fills `damage` (and `salvage` with what could be read)
    // and returns no store.
    static Result<OpenedStore> OpenAsFound(const std::filesystem::path& path, std::string& damage,
                                           std::vector<Row>& salvage);
    // Replaces the damaged file at `path` by a fresh store holding `salvage`.
    static Result<OpenedStore> Recover(const std::filesystem::path& path, const std::string& damage,
                                       const std::vector<Row>& salvage);
    static Value Decode(const Raw& type, const Raw& value);
    static Raw ReadColumn(sqlite3_stmt* stmt, int column);
    static void BindColumn(sqlite3_stmt* stmt, int index, const Raw& raw);
    // Every row that can still be read from a damaged file, with a text key.
    static void Salvage(sqlite3* db, std::vector<Row>& rows);
    Result<void> Write(std::string_view key, Value value);
    Result<void> Persist(std::string_view key, const Value& held);
    Result<void> PersistDelete(std::string_view key);
    Result<void> Fail(std::string_view what) const;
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
