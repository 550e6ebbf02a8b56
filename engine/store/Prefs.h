#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace engine {

/// The process-wide settings store: typed values by key, persisted under the user data directory.
///
/// Any call opens `<data dir>/prefs.sqlite` on first use. If that fails the problem is logged once
/// and an in-memory store takes over, so the game runs on with settings that last this run only.
/// Setters commit at once; a failed write is retried (by every later setter and RetryUnsaved),
/// logged once per failing stretch, and the value still reads back this run.
///
/// Types: reading a key stored as another type logs the key and its value once and gives the
/// default; writing such a key with another type keeps the old value under "<key>#<type>" (for
/// example "CurrentLevel#text") and logs it, instead of losing it. Main thread only.
class Prefs {
public:
    /// Opens the store at `path` (its directory must exist), replacing any open one; on failure
    /// logs, falls back to memory and returns the problem.
    static StoreResult Open(const std::filesystem::path& path);
    /// Opens the store in the user data directory, creating the directory if needed.
    static StoreResult OpenDefault();
    /// Closes the store; the next call opens the default one again.
    static void Close();
    /// Where the default store lives; empty when no data directory can be found.
    static std::filesystem::path DefaultPath();
    /// Whether the open store writes to a file (false before first use and in the fallback).
    static bool IsPersistent();

    /// The int under `key`, or `def` when absent or stored as another type.
    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    /// Stores an int under `key` and commits it.
    static void SetInt(std::string_view key, std::int32_t value);
    /// The float under `key`, or `def` when absent or stored as another type.
    static float GetFloat(std::string_view key, float def = 0.0f);
    /// Stores a float under `key` and commits it.
    static void SetFloat(std::string_view key, float value);
    /// The text under `key`, or `def` when absent or stored as another type.
    static std::string GetString(std::string_view key, std::string_view def = {});
    /// Stores text under `key` and commits it.
    static void SetString(std::string_view key, std::string_view value);
    /// Whether any value is stored under `key`.
    static bool HasKey(std::string_view key);
    /// Removes `key` and commits.
    static void DeleteKey(std::string_view key);
    /// Removes every key and commits.
    static void DeleteAll();

    /// Values this run changed that are not on disk (writes keep failing); 0 when all are saved.
    static std::size_t UnsavedCount();
    /// Why the last write failed, while values are unsaved; empty otherwise.
    static std::string UnsavedReason();
    /// Tries again to write the unsaved values; every setter also does this first.
    static void RetryUnsaved();
};

}  // namespace engine
