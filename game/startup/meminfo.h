#pragma once

#include <cstdint>
#include <regex>

#include "services/platform/MemoryTable.h"

/// The last values read from the system's memory table, in kilobytes: the services layer's own
/// record, under the name the game uses.
using meminf = services::MemoryTableValues;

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
