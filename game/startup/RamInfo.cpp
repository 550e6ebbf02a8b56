/*
 * Installed memory is computed once and cached in RamSize, while available memory is measured on
 * every GetAvailableRam call, with the latest figure kept in AvailableRam.
 */
#include "game/startup/RamInfo.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/startup/meminfo.h"
#include "services/hub/ServiceHub.h"

// For 3000 MB, 30000 / 1024 is about 29.3, raised to 30, giving 3.0.
float RamInfo::Ram() {
    // MB / 102.4 written as MB * 10 / 1024, which is exact for whole megabytes.
    if (RamSize == -1) RamSize = static_cast<float>(std::ceil(RamInMB() * 10.0 / 1024.0)) / 10.0f;
    return RamSize;
}

float RamInfo::RamInMB() {
    return static_cast<float>(services::ServiceHub::InstalledMegabytes());
}

float RamInfo::GetAvailableRam() {
    float available;
    if (meminfo::getMemInfo()) {
        available = static_cast<float>(meminfo::minf.memavailable / 1024);
    } else {
        engine::Log::Info("Could not get Memory Info");
        available = RamInMB();
    }
    AvailableRam = available;
    return available;
}
