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
/// Types: reading a key stored as another type (or as a value the store cannot read: a blob,
/// NULL, an integer beyond 32 bits) logs the key and its value once and gives the default;
/// writing such a key with another type first copies the old value, exactly as stored, to
/// "<key>#<kind>" (for example "CurrentLevel#text", "CurrenctLevel#blob", "CurrenctLevel#int64";
/// "-2", "-3"... when that key is taken) and logs it, instead of losing it.
///
/// A damaged file is moved aside at open and replaced by a fresh store with the values that
/// could be read (see KeyValueStore); that is logged and Notice() carries a line for the player.
/// Main thread only.
class Prefs {
public:
    /// Opens the store at `path` (its directory must exist), replacing any open one; on failure
    /// logs, falls back to memory and returns the problem.
    static Result<void> Open(const std::filesystem::path& path);
    /// Opens the store in the user data directory, creating the directory if needed.
    static Result<void> OpenDefault();
    /// Closes the store; the next call opens the default one again.
    static void Close();
    /// Where the default store lives; empty when no data directory can be found.
    static std::filesystem::path DefaultPath();
    /// Whether the open store writes to a file (false before first use and in the fallback).
    static bool IsPersistent();

    /// The int under `key`, or `def` when absent or stored as another type.
    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    /// The int under `key` when it lies in [min, max]; otherwise `def`, and the value is logged
    /// once (and left as stored): for values the game cannot use out of range, such as levels.
    static std::int32_t GetInt(std::string_view key, std::int32_t def, std::int32_t min,
                               std::int32_t max);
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
    /// A short line for the player about the open store ("Save was damaged: 12 values
    /// recovered"); empty when there is nothing to tell.
    static const std::string& Notice();
};

}  // namespace engine
