#pragma once

/// The device's installed and available memory, for the advert memory gates.
class RamInfo {
public:
    RamInfo() = delete;

    /// Installed memory in gigabytes, -1 until first computed.
    static inline float RamSize = -1;
    /// Available memory in megabytes at the last measurement, -1 until measured.
    static inline float AvailableRam = -1;

    /// Installed memory in gigabytes rounded up to one decimal; computed once per run.
    static float Ram();
    /// Installed memory in megabytes as the platform reports it.
    static float RamInMB();
    /// Available memory in whole megabytes, measured now (the installed memory when the
    /// memory table cannot be read).
    static float GetAvailableRam();
    /// Forgets both figures (tests).
    static void Reset() { RamSize = AvailableRam = -1; }
};
