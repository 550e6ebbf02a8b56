#pragma once
// Memory tables as real Linux machines print them.

namespace fixtures {

// A 24 GB desktop, kernel 6.x.
inline constexpr const char* kDesktop24G = R"(MemTotal:       24680640 kB
MemFree:        10788132 kB
MemAvailable:   22172324 kB
Buffers:           19564 kB
Cached:         11347536 kB
SwapCached:            0 kB
Active:          5192328 kB
Inactive:        7282288 kB
Active(anon):        196 kB
Inactive(anon):  1120784 kB
Active(file):    5192132 kB
Inactive(file):  6161504 kB
Unevictable:       24188 kB
Mlocked:           20620 kB
SwapTotal:             0 kB
SwapFree:              0 kB
Dirty:           1415988 kB
AnonPages:       1131664 kB
VmallocTotal:   34359738367 kB
HugePages_Total:       0
Hugepagesize:       2048 kB
DirectMap1G:    25165824 kB
)";

// A 3 GB Android phone, kernel 4.14.
inline constexpr const char* kPhone3G = R"(MemTotal:        2858392 kB
MemFree:          112460 kB
MemAvailable:    1069856 kB
Buffers:            5740 kB
Cached:           968528 kB
SwapCached:        20788 kB
Active:          1047948 kB
Inactive:         764184 kB
Active(anon):     585048 kB
Inactive(anon):   274112 kB
Active(file):     462900 kB
Inactive(file):   490072 kB
Unevictable:      119908 kB
Mlocked:          119908 kB
SwapTotal:       1572860 kB
SwapFree:         780488 kB
Dirty:                92 kB
Writeback:             0 kB
AnonPages:        953848 kB
Mapped:           628660 kB
Shmem:             10412 kB
Slab:             185400 kB
KernelStack:       49520 kB
CmaTotal:         180224 kB
CmaFree:            3196 kB
)";

// An old kernel (2.6.32) that has no MemAvailable line.
inline constexpr const char* kOldKernel = R"(MemTotal:        1018232 kB
MemFree:           65948 kB
Buffers:           91324 kB
Cached:           524108 kB
SwapCached:         1432 kB
Active:           436036 kB
Inactive:         376904 kB
Active(anon):     111512 kB
Inactive(anon):    86340 kB
SwapTotal:       2064376 kB
SwapFree:        2045756 kB
)";

}  // namespace fixtures
