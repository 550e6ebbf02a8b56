/*
 * Turns the system's memory table into a fixed set of numbers and reports the installed memory.
 * Read loads the whole file and hands its text to Parse, which needs no file and keeps no state
 * between calls. InstalledMegabytes is separate: it asks a process-wide function pointer first and
 * sysinfo only when none is set.
 */
#include "services/platform/MemoryTable.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

namespace services {

MemoryTableValues MemoryTable::Parse(const std::string& text) {
    static const std::regex number("[0-9]+");
    MemoryTableValues v;
    struct Field {
        const char* name;
        int32_t MemoryTableValues::*member;
    };
    static constexpr Field kFields[] = {
        {"memtotal", &MemoryTableValues::memtotal},
        {"memfree", &MemoryTableValues::memfree},
        {"memavailable", &MemoryTableValues::memavailable},
        {"active", &MemoryTableValues::active},
        {"inactive", &MemoryTableValues::inactive},
        {"cached", &MemoryTableValues::cached},
        {"swapcached", &MemoryTableValues::swapcached},
        {"swaptotal", &MemoryTableValues::swaptotal},
        {"swapfree", &MemoryTableValues::swapfree},
    };
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The whole name must match: "active(anon)" is not "active", "swapcached" not "cached".
        const std::string name = line.substr(0, colon);
        for (const Field& f : kFields) {
            if (name != f.name) continue;
            std::smatch m;
            // Kept in a named string because the match holds iterators into it; a temporary would
            // be gone before m.str() runs.
            const std::string rest = line.substr(colon + 1);
            if (std::regex_search(rest, m, number)) {
                // Digits only, so the one failure is a value past the 64-bit range.
                long long n = std::numeric_limits<long long>::max();
                // n already holds the largest value, so an out-of-range number needs no handling
                // in the catch and is capped like other large ones: 3000000000 is stored as
                // 2147483647.
                try {
                    n = std::stoll(m.str());
                } catch (const std::out_of_range&) {
                }
                v.*f.member = static_cast<int32_t>(
                    std::min<long long>(n, std::numeric_limits<int32_t>::max()));
            }
        }
    }
    return v;
}

std::optional<MemoryTableValues> MemoryTable::Read(const std::filesystem::path& path) {
    // With an error code, a failed lookup counts as "does not exist" instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    // An empty file leaves the text empty, so the result is a table of zeros, not nullopt.
    text << in.rdbuf();
    return Parse(text.str());
}

namespace {
int64_t (*g_platformInstalled)() = nullptr;
}

void MemoryTable::SetPlatformInstalled(int64_t (*installedMegabytes)()) {
    g_platformInstalled = installedMegabytes;
}

int64_t MemoryTable::InstalledMegabytes() {
    if (g_platformInstalled) return g_platformInstalled();
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts blocks of mem_unit bytes; widening first keeps the product in 64 bits. For
    // example, 4194304 blocks of 4096 bytes give 16384 megabytes.
    return static_cast<int64_t>(info.totalram) * info.mem_unit / (1024 * 1024);
}

}  // namespace services
