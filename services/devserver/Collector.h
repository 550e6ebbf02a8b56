#pragma once
// The analytics collector of the development server: takes the outbox's batches, keeps each
// record once in a SQLite database (a record id seen before is acknowledged and not stored
// again, so a retried batch never counts twice) and answers counts by event name.
//
//   POST /analytics/batch    {"records": [{"id": ..., "seq": ..., "session": ..., "service": ...,
//                            "name": ..., ...}]}  ->  {"accepted": n, "stored": s,
//                            "duplicates": d, "rejected": r}
//   GET  /analytics/counts   {"total": N, "services": {"bytebrew": {"level_started": 20, ...}}}
//                            (?service=bytebrew for one service)
//   POST /analytics/control  {"fault": "none" | "fail" | "close" | "delay", "value": ms}
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

struct sqlite3;

namespace services {

class DevServer;

/// How the collector misbehaves on purpose.
enum class CollectorFault {
    None,
    /// Answers 500 and stores nothing.
    Fail,
    /// Stores the batch, then drops the connection before the reply is complete.
    Close,
    /// Waits `value` milliseconds before answering.
    Delay,
};

/// Name of a fault ("close"), and back; nothing for an unknown name.
std::string_view ToString(CollectorFault fault);
std::optional<CollectorFault> CollectorFaultFromName(std::string_view name);

/// One stored record, as the tests and tools read it back.
struct CollectedRecord {
    std::string id;
    std::string session;
    int64_t seq = 0;
    std::string service;
    std::string name;
    std::string body;
};

/// What one batch did.
struct BatchOutcome {
    int accepted = 0;
    int stored = 0;
    int duplicates = 0;
    int rejected = 0;
};

class Collector {
public:
    /// Opens (creating) the database at `path` (":memory:" for one run only).
    static engine::Result<std::unique_ptr<Collector>> Open(const std::filesystem::path& path);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    /// Adds the /analytics routes to `server` (before it starts); the collector must outlive it.
    void Mount(DevServer& server);

    /// Stores the records of one batch body; fails when the body is not a batch at all.
    engine::Result<BatchOutcome> Store(std::string_view body);
    /// Records by event name for one service, or for all (keyed "service/name") when empty.
    std::map<std::string, int64_t> Counts(const std::string& service = {}) const;
    /// Every stored record, in the order it arrived.
    std::vector<CollectedRecord> Records() const;
    int64_t Total() const;

    void SetFault(CollectorFault fault, int value = 0);
    /// Batches received (whatever became of them).
    int Batches() const { return batches_; }

private:
    Collector() = default;

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    CollectorFault fault_ = CollectorFault::None;
    int faultValue_ = 0;
    std::atomic<int> batches_{0};
};

}  // namespace services
