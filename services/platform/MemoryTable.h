#pragma once
// The operating system's memory table (/proc/meminfo on Linux) and the installed memory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace services {

/// The nine values the game reads, in kilobytes as the table gives them (0 when a line is absent).
struct MemoryTableValues {
    int32_t memtotal = 0;
    int32_t memfree = 0;
    int32_t memavailable = 0;
    int32_t active = 0;
    int32_t inactive = 0;
    int32_t cached = 0;
    int32_t swapcached = 0;
    int32_t swaptotal = 0;
    int32_t swapfree = 0;
};

class MemoryTable {
public:
    MemoryTable() = delete;

    /// Reads the table at `path`; nothing when it does not exist or cannot be read.
    static std::optional<MemoryTableValues> Read(
        const std::filesystem::path& path = "/proc/meminfo");
    /// Parses the text of a table: each line's name (before ":"), in lower case, picks the field;
    /// the first decimal number on the line is its value, capped at the 32-bit range.
    static MemoryTableValues Parse(const std::string& text);
    /// Installed memory in megabytes: the platform's answer (SetPlatformInstalled), else the
    /// system's (sysinfo); 0 when unknown.
    static int64_t InstalledMegabytes();
    /// Replaces sysinfo for the rest of the process (the browser has none: it asks the page);
    /// null restores it.
    static void SetPlatformInstalled(int64_t (*installedMegabytes)());
};

}  // namespace services
