/*
 * Covers the parsing of memory tables, reading one from a file, and the installed-memory figure
 * that a platform callback can override. The first two tests work on text alone; the others touch
 * the temporary folder and the running machine. The callback is state of the whole process, so the
 * test that installs one also removes it.
 */
#include "services/platform/MemoryTable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/services/platform/MeminfoFixtures.h"

namespace {

using services::MemoryTable;
using services::MemoryTableValues;

TEST(MemoryTable, ParsesTheNineFieldsOfRealTables) {
    struct Case {
        const char* name;
        const char* text;
        MemoryTableValues expected;
    };
    // The third number of each row is memavailable: 1069856 for the phone, and 0 for the old
    // kernel.
    const Case cases[] = {
        {"desktop",
         fixtures::kDesktop24G,
         {24680640, 10788132, 22172324, 5192328, 7282288, 11347536, 0, 0, 0}},
        {"phone",
         fixtures::kPhone3G,
         {2858392, 112460, 1069856, 1047948, 764184, 968528, 20788, 1572860, 780488}},
        {"old kernel",
         fixtures::kOldKernel,
         {1018232, 65948, 0, 436036, 376904, 524108, 1432, 2064376, 2045756}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryTableValues v = MemoryTable::Parse(c.text);
        // "Active(anon)" and "Active(file)" must not overwrite "Active", nor "SwapCached" "Cached".
        EXPECT_EQ(v.memtotal, c.expected.memtotal);
        EXPECT_EQ(v.memfree, c.expected.memfree);
        EXPECT_EQ(v.memavailable, c.expected.memavailable);
        EXPECT_EQ(v.active, c.expected.active);
        EXPECT_EQ(v.inactive, c.expected.inactive);
        EXPECT_EQ(v.cached, c.expected.cached);
        EXPECT_EQ(v.swapcached, c.expected.swapcached);
        EXPECT_EQ(v.swaptotal, c.expected.swaptotal);
        EXPECT_EQ(v.swapfree, c.expected.swapfree);
    }
}

TEST(MemoryTable, OddLinesAreSkippedAndHugeValuesCapped) {
    const MemoryTableValues v = MemoryTable::Parse(
        "garbage line\nMEMAVAILABLE:  77 kB\nMemFree: none\n"
        "MemTotal: 99999999999999999999999 kB\n");
    EXPECT_EQ(v.memavailable, 77) << "names match in any letter case";
    EXPECT_EQ(v.memfree, 0);
    // The number in the text is too large even for 64 bits; the result stops at the largest signed
    // 32-bit value instead of wrapping.
    EXPECT_EQ(v.memtotal, 2147483647);
}

TEST(MemoryTable, ReadsAFileAndReportsAMissingOne) {
    const auto path =
        std::filesystem::temp_directory_path() / ("meminfo-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the whole table is written
    // before Read opens it.
    std::ofstream(path) << fixtures::kPhone3G;
    auto read = MemoryTable::Read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->memavailable, 1069856);
    std::filesystem::remove(path);
    EXPECT_FALSE(MemoryTable::Read(path));
    EXPECT_GT(MemoryTable::InstalledMegabytes(), 0);
}

// A platform without sysinfo (the browser) answers for the installed memory; taking its answer
// away gives the system's again.
TEST(MemoryTable, ThePlatformsInstalledMemoryWinsUntilRemoved) {
    // Asked before a callback is set, so that the last check has the machine's own figure to
    // compare with.
    const int64_t system = MemoryTable::InstalledMegabytes();
    MemoryTable::SetPlatformInstalled([]() -> int64_t { return 3072; });
    EXPECT_EQ(MemoryTable::InstalledMegabytes(), 3072);
    MemoryTable::SetPlatformInstalled(nullptr);
    EXPECT_EQ(MemoryTable::InstalledMegabytes(), system);
}

}  // namespace
