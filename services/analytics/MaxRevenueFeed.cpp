/*
 * Keeps a mutex-guarded list of handlers by advert kind and passes each published impression to
 * the matching ones. Ids count up from 1 and are not reused, so a stale id removes nothing.
 */
#include "services/analytics/MaxRevenueFeed.h"

#include <mutex>
#include <vector>

namespace services {

namespace {
struct Entry {
    int id;
    MaxAdKind kind;
    MaxRevenueFeed::Handler handler;
};
std::mutex g_mutex;
std::vector<Entry> g_entries;
int g_next = 1;
}  // namespace

int MaxRevenueFeed::Subscribe(MaxAdKind kind, Handler handler) {
    std::lock_guard lock(g_mutex);
    g_entries.push_back({g_next, kind, std::move(handler)});
    return g_next++;
}

void MaxRevenueFeed::Unsubscribe(int id) {
    std::lock_guard lock(g_mutex);
    std::erase_if(g_entries, [id](const Entry& e) { return e.id == id; });
}

void MaxRevenueFeed::Publish(MaxAdKind kind, const std::string& adUnitId, const MaxAdInfo& info) {
    std::vector<Handler> handlers;
    {
        // Handlers are copied under the lock and called after it, so they may subscribe or
        // unsubscribe themselves. One removed after the copy still gets this impression.
        std::lock_guard lock(g_mutex);
        for (const auto& e : g_entries)
            if (e.kind == kind) handlers.push_back(e.handler);
    }
    for (const auto& h : handlers) h(adUnitId, info);
}

int MaxRevenueFeed::Subscribers(MaxAdKind kind) {
    std::lock_guard lock(g_mutex);
    int n = 0;
    for (const auto& e : g_entries) n += e.kind == kind;
    return n;
}

}  // namespace services
