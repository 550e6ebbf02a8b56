/*
 * Copies the services layer's memory table into the shared `minf` record.
 */
#include "game/startup/meminfo.h"

#include "services/hub/ServiceHub.h"

bool meminfo::getMemInfo() {
    const auto table = services::ServiceHub::ReadMemoryTable();
    if (!table) return false;
    minf = *table;
    return true;
}
