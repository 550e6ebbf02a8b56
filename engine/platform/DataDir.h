#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// A data directory, or what kept it from being found or created and how to fix that.
struct [[nodiscard]] DataDirResult {
    std::filesystem::path path;
    std::string error;

    /// True when `path` is usable.
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

/// The per-user directory for saved data (settings, logs), per the XDG base directory rules:
/// `$XDG_DATA_HOME/ragdoll-sandbox`, else `~/.local/share/ragdoll-sandbox`. An override wins.
class DataDir {
public:
    /// Uses `path` instead of the XDG location (`--data-dir`, tests); an empty path clears it.
    static void SetOverride(const std::filesystem::path& path);
    /// Returns to the XDG location.
    static void ClearOverride();
    /// Where the directory is, without creating it.
    static DataDirResult Resolve();
    /// The directory, created with its parents if missing.
    static DataDirResult Ensure();
};

}  // namespace engine
