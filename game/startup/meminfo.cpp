#include "startup/meminfo.h"

#include "hub/ServiceHub.h"

bool meminfo::getMemInfo() {
    const auto table = services::ServiceHub::ReadMemoryTable();
    if (!table) return false;
    minf = {table->memtotal,   table->memfree,    table->memavailable,
            table->active,     table->inactive,   table->cached,
            table->swapcached, table->swaptotal,  table->swapfree};
    return true;
}
