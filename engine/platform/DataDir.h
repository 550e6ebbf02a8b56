#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {

/// The per-user directory for saved data (settings, logs), per the XDG base directory rules:
/// `$XDG_DATA_HOME/<name>`, else `~/.local/share/<name>`, with the name of the program's
/// `AppIdentity`. An override wins.
class DataDir {
public:
    /// Uses `path` instead of the XDG location (`--data-dir`, tests); an empty path clears it.
    static void SetOverride(const std::filesystem::path& path);
    /// Returns to the XDG location.
    static void ClearOverride();
    /// Where the directory is, without creating it; fails with what kept it from being found
    /// and how to fix that.
    static Result<std::filesystem::path> Resolve();
    /// The directory, created with its parents if missing; fails with what kept it from being
    /// found or created and how to fix that.
    static Result<std::filesystem::path> Ensure();
};

}  // namespace engine
