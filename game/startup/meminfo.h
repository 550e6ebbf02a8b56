#pragma once

#include <cstdint>
#include <regex>

/// The last values read from the system's memory table, in kilobytes.
struct meminf {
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

/// Reader of the system's memory table ("/proc/meminfo").
class meminfo {
public:
    meminfo() = delete;

    /// The values of the last successful read.
    static inline meminf minf;
    /// The number on a table line.
    static inline const std::regex re{"[0-9]+"};

    /// Reads the table into `minf`; false (and `minf` untouched) when there is no table.
    static bool getMemInfo();
};
