#pragma once
// The durable outbox of every analytics record of the app.
//
// Submit (main thread) wraps the event in its envelope and appends it to a SQLite table in the
// data directory before returning: WAL with synchronous=NORMAL, so a killed process loses
// nothing that was submitted (a power cut may lose the last commits). The oldest records go in
// batches to `<collector>/analytics/batch` and are deleted only when the collector acknowledges
// the whole batch; failures back off exponentially with jitter. A sender thread does the sending
// with blocking HTTP, or, where there are no threads (the browser), Pump() called once a frame
// does it through the asynchronous HttpClient; both follow the same schedule. The
// table is capped: past `maxRecords` the oldest go and a persistent drop counter grows (logged).
// Its files are capped as well, so analytics never take the space the save needs: the database
// and its log together stay within `maxBytes` (the oldest records make room; the log is folded
// back into the database, by the sender when there is one, and cut back to its share), and
// while the disk has less than `reserveBytes` free the outbox does not grow at all: new records
// replace the oldest and the log is emptied after each one.
// Without a collector every record is also appended to `<dir>/analytics/<service>.jsonl`, each
// file started afresh past `maxJsonLinesBytes` (the previous one kept as `.jsonl.1`).
//
// Record envelope (one JSON object):
//   {"id": "<session>-<seq>", "seq": 7, "session": "9f2c...", "time": "2026-12-24T03:41:07.123Z",
//    "time_ms": 1798083667123, "service": "bytebrew", ...the event's own fields}
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Result.h"
#include "services/analytics/AnalyticsSink.h"
#include "services/net/HttpRequest.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
class MainThreadQueue;
}

namespace services {

class HttpClient;

/// Who sends the batches.
enum class OutboxSending {
    /// A sender thread of the outbox, with blocking HTTP.
    Thread,
    /// Pump(), called by the app from its main loop, through the asynchronous HttpClient.
    Pump,
};

struct OutboxSettings {
    /// Holds analytics_outbox.sqlite (and the JSON-lines files); created if missing.
    std::filesystem::path directory;
    /// Base address of the collector ("http://127.0.0.1:8787"); empty: none, records wait and
    /// go to the JSON-lines files.
    std::string collectorUrl;
    /// Records kept at most; past it the oldest are dropped.
    int64_t maxRecords = 20000;
    /// Records per POST.
    int batchSize = 250;
    /// How long the first records wait for others to share their batch.
    std::chrono::milliseconds batchDelay{1000};
    /// Back-off after the first failure, doubled per failure up to `maxRetry`.
    std::chrono::milliseconds firstRetry{1000};
    std::chrono::milliseconds maxRetry{60000};
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
    /// Send at all (tools that only append may leave it off).
    bool send = true;
    /// How the batches are sent.
    OutboxSending sending = OutboxSending::Thread;
    /// The main thread's queue the HTTP answers come back on; needed by OutboxSending::Pump.
    std::shared_ptr<engine::MainThreadQueue> mainQueue;
    /// Write the JSON-lines files even with a collector.
    bool alwaysWriteJsonLines = false;
    /// Bytes the database and its log may take on disk together (at least 192 KiB); past it
    /// the oldest records go, counted as dropped.
    int64_t maxBytes = int64_t{4} << 20;
    /// Free disk space left for the rest of the game: below it the outbox stops growing.
    int64_t reserveBytes = int64_t{1} << 20;
    /// Size at which a JSON-lines file is started afresh (at least 4 KiB).
    int64_t maxJsonLinesBytes = int64_t{512} << 10;
    /// Free bytes on the disk holding `directory`; empty: asked of the file system (statvfs).
    /// Tests stand in a full disk with it. Called on the appending thread.
    std::function<int64_t(const std::filesystem::path&)> freeDiskBytes;
};

/// What the sender has done so far in this run.
struct OutboxStats {
    int64_t sentRecords = 0;
    int64_t batches = 0;
    int64_t failedAttempts = 0;
};

class AnalyticsOutbox : public AnalyticsSink {
public:
    /// Opens (or creates) the outbox in `settings.directory` and starts the sender; the result
    /// names the problem when the directory or database cannot be used (or Pump sending has no
    /// main queue).
    static engine::Result<std::unique_ptr<AnalyticsOutbox>> Open(OutboxSettings settings);
    /// Stops the sender; a sender thread first tries for up to `shutdownFlush` to send what is
    /// left. What is not acknowledged waits for the next run.
    ~AnalyticsOutbox() override;
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Appends one record (see Append).
    void Submit(AnalyticsService service, nlohmann::ordered_json event) override;
    /// Appends one record durably and returns its sequence number; fails only when the disk
    /// refuses the write (logged as well).
    engine::Result<int64_t> Append(AnalyticsService service, nlohmann::ordered_json event);

    /// Sends at once (ignoring the batch delay and back-off once) and waits until the table is
    /// empty or `timeout` passes; true when empty. With Pump sending it cannot wait on the main
    /// thread: it only makes the next Pump send at once, and answers whether nothing waits.
    bool Flush(std::chrono::milliseconds timeout);
    /// With Pump sending: starts the next batch's POST when one is due and none is on its way;
    /// its answer arrives through the main queue. Cheap when nothing is due; does nothing in the
    /// other modes.
    void Pump();
    /// A Pump POST is on its way.
    bool Posting() const { return posting_; }
    /// Records waiting.
    int64_t Pending() const;
    /// Records dropped by the caps (records, bytes, disk space), over the life of the file.
    int64_t Dropped() const;
    /// Whether the disk had less than `reserveBytes` free at the last append.
    bool DiskLow() const;
    /// This run's session id.
    const std::string& Session() const { return session_; }
    OutboxStats Stats() const;
    /// The waiting records' JSON texts, oldest first.
    std::vector<std::string> PendingRecords() const;
    /// The database file.
    std::filesystem::path DatabasePath() const;
    /// Time allowed for the last send on destruction.
    std::chrono::milliseconds shutdownFlush{1500};

private:
    explicit AnalyticsOutbox(OutboxSettings settings);
    engine::Result<void> OpenDatabase();
    void WriteJsonLine(AnalyticsService service, const std::string& line);
    void SenderLoop();
    // One blocking POST of the oldest batch; true when acknowledged (or nothing to send).
    bool SendBatch();
    std::chrono::milliseconds NextBackoff();

    // What both senders share.
    struct Batch {
        std::string body;
        int64_t lastId = 0;
        int rows = 0;
    };
    using Clock = std::chrono::steady_clock;
    // The oldest records, read through `conn`; rows == 0 when none wait.
    Batch ReadBatch(sqlite3* conn) const;
    HttpRequest BatchRequest(Batch& batch) const;
    // Deletes the batch when `response` acknowledges all of it; true then.
    bool Acknowledge(const Batch& batch, const HttpResponse& response, sqlite3* conn);
    // When the next attempt is due, with records waiting (wakeMutex_ held).
    Clock::time_point DueLocked(Clock::time_point now) const;
    // The schedule after an attempt (wakeMutex_ held).
    void AttemptEndedLocked(bool acknowledged);
    // The table was found empty (wakeMutex_ held).
    void DrainedLocked();
    void Checkpoint(sqlite3* conn);
    // One try at storing `line` after deleting the `drop` oldest records, in one transaction.
    enum class AppendStep { Stored, NoRoom, DiskFull, Failed };
    AppendStep TryInsert(const std::string& service, const std::string& line, int64_t drop,
                         int64_t& removed, std::string& why);
    // Reads the free disk space and moves in or out of the low-disk mode (dbMutex_ held).
    void CheckDiskSpace();
    // Drops the oldest records until the database fits its share again and compacts the file,
    // for a file written before the byte cap or under a larger one (at open).
    void ShrinkToCap();
    // After a commit: folds the log back when it has grown past half its share, or returns true
    // to have the sender thread do it (dbMutex_ held).
    bool KeepLogSmall();
    void LogDrops(bool now);
    static int OnWalCommit(void* self, sqlite3* conn, const char* name, int frames);
    void OnPumpAnswer(const Batch& batch, const HttpResponse& response);

    OutboxSettings settings_;
    std::string session_;
    std::string batchUrl_;

    // Held for every write (either connection) and for the counters; reads of the sender and
    // checkpoints go without it, which WAL allows.
    mutable std::mutex dbMutex_;
    sqlite3* db_ = nullptr;
    // The sender thread's own connection: it reads batches, deletes them and checkpoints the
    // log, so the main thread's appends never run a checkpoint.
    sqlite3* senderDb_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    int64_t seq_ = 0;
    int64_t count_ = 0;
    int64_t dropped_ = 0;
    int64_t droppedSinceLog_ = 0;
    std::chrono::steady_clock::time_point lastDropLog_{};
    std::map<AnalyticsService, std::FILE*> jsonLines_;
    std::map<AnalyticsService, int64_t> jsonLinesBytes_;
    // The byte cap in pages: the database's share and the log's (checkpointed at half of it).
    int64_t pageSize_ = 4096;
    int64_t dbPages_ = 0;
    int64_t logPages_ = 0;
    bool diskLow_ = false;
    // How many of the oldest the last record short of room needed dropped: the first guess
    // for the next one.
    int64_t roomDrop_ = 0;
    int64_t jsonLinesSkipped_ = 0;
    // Frames in the log after the last commit of either connection (set by SQLite's WAL hook).
    std::atomic<int> logFrames_{0};
    // The appender asks the sender thread to fold the log back.
    std::atomic<bool> checkpointWanted_{false};
    // One checkpoint at a time: a second one would find the log locked and do nothing while
    // records keep coming. Taken alone, or after dbMutex_.
    std::mutex checkpointMutex_;

    mutable std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    bool stop_ = false;
    bool flushNow_ = false;
    std::chrono::steady_clock::time_point firstWaiting_{};
    std::atomic<bool> cancel_{false};
    std::chrono::milliseconds backoff_{0};
    Clock::time_point nextAttempt_{};
    // Records left from earlier runs (or behind a full batch) go without the batch delay.
    bool draining_ = true;
    uint64_t jitterState_;
    OutboxStats stats_;
    std::thread sender_;
    // Pump sending: the client of the POSTs (gone before anything else) and whether one runs.
    std::unique_ptr<HttpClient> http_;
    bool posting_ = false;
};

}  // namespace services
