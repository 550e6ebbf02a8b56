#include "services/analytics/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <sys/statvfs.h>

#include <algorithm>
#include <ctime>
#include <random>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "services/net/HttpClient.h"

namespace services {

namespace {

// Two statements in one string suit Exec, but a prepare would compile just the first.
// AUTOINCREMENT keeps a deleted id from being given out again, so the delete up to lastId in
// Acknowledge cannot reach a newer row.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " service TEXT NOT NULL,"
    " body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

// Joins two 64-bit numbers as 32 hex digits. random_device yields 32 bits per call, hence the
// widening before the shift; zero padding keeps the length fixed.
std::string NewSession() {
    std::random_device rd;
    const uint64_t a = (uint64_t{rd()} << 32) ^ rd();
    const uint64_t b = (uint64_t{rd()} << 32) ^ rd();
    return fmt::format("{:016x}{:016x}", a, b);
}

// ISO 8601 in UTC with milliseconds, and the same instant in milliseconds since 1970.
std::pair<std::string, int64_t> Now() {
    const auto now = std::chrono::system_clock::now();
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Text and number both come from the one ms value, so they cannot disagree: 1500 ms gives
    // second 1 and a text ending in 01.500Z.
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return {fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900,
                        tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms % 1000),
            ms};
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Free bytes for this user on the disk of `dir`, -1 when the file system does not say.
int64_t FreeDiskBytes(const std::filesystem::path& dir) {
    struct statvfs fs {};
    if (statvfs(dir.c_str(), &fs) != 0) return -1;
    return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

// Gives 0 when the query fails or finds no row, which is the right drop count for a new database
// that has no 'dropped' row yet.
int64_t QueryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int64_t value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(OutboxSettings settings)
    : settings_(std::move(settings)), session_(NewSession()) {
    if (!settings_.collectorUrl.empty()) {
        // Trailing slashes go first so that the path is joined with exactly one. Without a
        // collector batchUrl_ stays empty, and the other methods test that to learn whether there
        // is anywhere to send.
        std::string base = settings_.collectorUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        batchUrl_ = base + "/analytics/batch";
    }
    // NextBackoff only shifts and xors this state, so zero would stay zero for good; the lowest
    // bit is forced on to rule that out.
    jitterState_ = std::random_device{}() | 1;
}

engine::Result<std::unique_ptr<AnalyticsOutbox>> AnalyticsOutbox::Open(OutboxSettings settings) {
    using R = engine::Result<std::unique_ptr<AnalyticsOutbox>>;
    if (settings.sending == OutboxSending::Pump && !settings.mainQueue)
        return R::Fail("the analytics outbox sends from Pump() only with the main thread's queue");
    if (settings.maxBytes < (int64_t{192} << 10))
        return R::Fail(fmt::format(
            "the analytics outbox needs maxBytes of at least 192 KiB, not {}", settings.maxBytes));
    if (settings.maxJsonLinesBytes < (int64_t{4} << 10))
        return R::Fail(
            fmt::format("the analytics outbox needs maxJsonLinesBytes of at least 4 KiB, not {}",
                        settings.maxJsonLinesBytes));
    if (settings.reserveBytes < 0)
        return R::Fail("the analytics outbox needs a reserveBytes of 0 or more");
    std::unique_ptr<AnalyticsOutbox> box(new AnalyticsOutbox(std::move(settings)));
    auto opened = box->OpenDatabase();
    if (!opened) return R::Fail(opened.error());
    if (box->settings_.send && !box->batchUrl_.empty()) {
        if (box->settings_.sending == OutboxSending::Thread)
            box->sender_ = std::thread([raw = box.get()] { raw->SenderLoop(); });
        else
            box->http_ = std::make_unique<HttpClient>(box->settings_.mainQueue);
    }
    return R::Ok(std::move(box));
}

std::filesystem::path AnalyticsOutbox::DatabasePath() const {
    return settings_.directory / "analytics_outbox.sqlite";
}

engine::Result<void> AnalyticsOutbox::OpenDatabase() {
    std::error_code ec;
    std::filesystem::create_directories(settings_.directory, ec);
    const auto path = DatabasePath();
    const auto fail = [&](std::string_view step) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return engine::Result<void>::Fail("cannot open the analytics outbox '" + path.string() +
                                          "' (" + std::string(step) + "): " + why +
                                          "; check that the data directory is writable");
    };
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail("open");
    sqlite3_busy_timeout(db_, 2000);
    // WAL: each append is one write to the log, and a process killed at any moment leaves the
    // last committed state; NORMAL keeps that for process crashes without an fsync per record.
    if (!Exec(db_, "PRAGMA journal_mode=WAL;") || !Exec(db_, "PRAGMA synchronous=NORMAL;"))
        return fail("journal");
    // Sent records need not be zeroed on disk (some builds of SQLite do it by default): that
    // would write every page of a deleted batch into the log again.
    Exec(db_, "PRAGMA secure_delete=FAST;");
    if (!Exec(db_, kSchema)) return fail("schema");
    // The byte cap in pages: an eighth (at least 16 pages) for the log, the rest for the
    // database. KeepLogSmall folds the log back before it outgrows its share; it is cut back
    // to half of it whenever it starts over.
    pageSize_ = std::max<int64_t>(512, QueryInt(db_, "PRAGMA page_size"));
    const int64_t pages = settings_.maxBytes / pageSize_;
    logPages_ = std::max<int64_t>(16, pages / 8);
    // A log frame is a page and its 24-byte header, after the log's own 32-byte header.
    dbPages_ = (settings_.maxBytes - logPages_ * (pageSize_ + 24) - 32) / pageSize_;
    if (dbPages_ < 16)
        return engine::Result<void>::Fail(fmt::format(
            "the analytics outbox needs maxBytes of at least {} KiB with pages of {} bytes",
            (16 * pageSize_ + logPages_ * (pageSize_ + 24) + 32 + 1023) >> 10, pageSize_));
    const std::string logLimit =
        fmt::format("PRAGMA journal_size_limit={};", logPages_ / 2 * (pageSize_ + 24) + 32);
    Exec(db_, logLimit.c_str());
    // SQLite's own checkpoint after commits is replaced by KeepLogSmall, which counts on this.
    sqlite3_wal_hook(db_, &AnalyticsOutbox::OnWalCommit, this);
    if (sqlite3_prepare_v2(db_, "INSERT INTO outbox(service, body) VALUES (?, ?)", -1, &insert_,
                           nullptr) != SQLITE_OK)
        return fail("prepare");
    // The sender thread reads and deletes through a connection of its own; the pump runs on
    // the main thread and shares the appender's.
    if (settings_.send && !batchUrl_.empty() && settings_.sending == OutboxSending::Thread) {
        if (sqlite3_open_v2(path.c_str(), &senderDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return fail("open for sending");
        sqlite3_busy_timeout(senderDb_, 2000);
        Exec(senderDb_, "PRAGMA synchronous=NORMAL; PRAGMA secure_delete=FAST;");
        Exec(senderDb_, logLimit.c_str());
        sqlite3_wal_hook(senderDb_, &AnalyticsOutbox::OnWalCommit, this);
    }
    count_ = QueryInt(db_, "SELECT COUNT(*) FROM outbox");
    dropped_ = QueryInt(db_, "SELECT value FROM meta WHERE key = 'dropped'");
    ShrinkToCap();
    // Never below the pages the file already has (SQLite keeps those).
    Exec(db_, fmt::format("PRAGMA max_page_count={};", dbPages_).c_str());
    firstWaiting_ = Clock::now() - settings_.batchDelay;
    nextAttempt_ = Clock::now();
    return engine::Result<void>::Ok();
}

AnalyticsOutbox::~AnalyticsOutbox() {
    // A POST still on its way is dropped with its client; its records stay for the next run.
    http_.reset();
    if (sender_.joinable()) {
        if (Pending() > 0) Flush(shutdownFlush);
        {
            std::lock_guard lock(wakeMutex_);
            stop_ = true;
        }
        cancel_ = true;
        wake_.notify_all();
        sender_.join();
    }
    LogDrops(true);
    for (auto& [service, file] : jsonLines_) std::fclose(file);
    sqlite3_finalize(insert_);
    sqlite3_close(senderDb_);
    sqlite3_close(db_);
}

void AnalyticsOutbox::Submit(AnalyticsService service, nlohmann::ordered_json event) {
    (void)Append(service, std::move(event));
}

engine::Result<int64_t> AnalyticsOutbox::Append(AnalyticsService service,
                                                nlohmann::ordered_json event) {
    bool wasEmpty = false;
    bool fullBatch = false;
    bool askSender = false;
    int64_t seq = 0;
    {
        std::lock_guard lock(dbMutex_);
        seq = ++seq_;
        const auto [time, timeMs] = Now();
        nlohmann::ordered_json record = {{"id", session_ + "-" + std::to_string(seq)},
                                         {"seq", seq},
                                         {"session", session_},
                                         {"time", time},
                                         {"time_ms", timeMs},
                                         {"service", ToString(service)}};
        if (event.is_object())
            for (auto& [key, value] : event.items()) record[key] = std::move(value);
        // Text that is not UTF-8 is replaced rather than refused: the event is kept.
        const std::string line =
            record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        const std::string serviceName(ToString(service));

        // A record that would take a good part of the outbox is refused rather than emptying it.
        const int64_t largest = dbPages_ * pageSize_ / 4;
        if (static_cast<int64_t>(line.size()) > largest) {
            const std::string why = fmt::format(
                "record not kept: its {} bytes are more than the outbox takes ({} at most)",
                line.size(), largest);
            engine::Log::Error("analytics outbox: " + why);
            return engine::Result<int64_t>::Fail("analytics outbox: " + why);
        }
        CheckDiskSpace();

        // Past the record cap the oldest go; when the bytes have no room, more of the oldest,
        // a quarter more each try, until the new record fits.
        const int64_t over = std::max<int64_t>(0, count_ + 1 - settings_.maxRecords);
        int64_t drop = over;
        int64_t removed = 0;
        bool logRestarted = false;
        for (;;) {
            std::string why;
            const AppendStep step = TryInsert(serviceName, line, drop, removed, why);
            if (step == AppendStep::Stored) break;
            if (step == AppendStep::NoRoom && drop < count_) {
                // At the cap each page-needing record tends to need as many as the last one.
                const int64_t more = drop == over ? std::max<int64_t>(1, roomDrop_)
                                                  : std::max<int64_t>(1, (drop - over) / 4);
                drop = std::min(count_, drop + more);
                continue;
            }
            if (step == AppendStep::DiskFull && !logRestarted) {
                // The log can start over in the space it already has.
                logRestarted = true;
                Checkpoint(db_);
                continue;
            }
            if (step == AppendStep::NoRoom)
                why = diskLow_
                          ? fmt::format(
                                "the disk has less than {} KiB free and the outbox "
                                "has no room left without growing",
                                settings_.reserveBytes >> 10)
                          : fmt::format("no room for it within {} KiB", settings_.maxBytes >> 10);
            else if (step == AppendStep::DiskFull)
                why = "the disk is full (" + why + ")";
            engine::Log::Error("analytics outbox: record not kept: " + why);
            return engine::Result<int64_t>::Fail("analytics outbox: record not kept: " + why);
        }
        if (drop > over) roomDrop_ = drop - over;
        dropped_ += removed;
        droppedSinceLog_ += removed;
        wasEmpty = count_ == 0;
        count_ += 1 - removed;
        fullBatch = count_ >= settings_.batchSize;
        askSender = KeepLogSmall();
        if (batchUrl_.empty() || settings_.alwaysWriteJsonLines) {
            // The lines are for a person to read: on a nearly full disk the save comes first.
            if (diskLow_)
                ++jsonLinesSkipped_;
            else
                WriteJsonLine(service, line);
        }
        LogDrops(false);
    }
    if (askSender) {
        { std::lock_guard lock(wakeMutex_); }
        wake_.notify_all();
    }
    if ((sender_.joinable() || http_) && (wasEmpty || fullBatch)) {
        {
            std::lock_guard lock(wakeMutex_);
            if (wasEmpty) firstWaiting_ = std::chrono::steady_clock::now();
        }
        wake_.notify_all();
    }
    return engine::Result<int64_t>::Ok(seq);
}

void AnalyticsOutbox::WriteJsonLine(AnalyticsService service, const std::string& line) {
    const auto path =
        settings_.directory / "analytics" / (std::string(ToString(service)) + ".jsonl");
    std::FILE*& file = jsonLines_[service];
    int64_t& bytes = jsonLinesBytes_[service];
    std::error_code ec;
    if (file && bytes + static_cast<int64_t>(line.size()) + 1 > settings_.maxJsonLinesBytes) {
        // Started afresh; the lines before stay one generation, as `.jsonl.1`.
        std::fclose(file);
        file = nullptr;
        std::filesystem::rename(path, path.string() + ".1", ec);
    }
    if (!file) {
        std::filesystem::create_directories(settings_.directory / "analytics", ec);
        file = std::fopen(path.c_str(), "a");
        if (!file) {
            jsonLines_.erase(service);
            return;
        }
        const auto size = std::filesystem::file_size(path, ec);
        bytes = ec ? 0 : static_cast<int64_t>(size);
    }
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fflush(file);
    bytes += static_cast<int64_t>(line.size()) + 1;
}

AnalyticsOutbox::AppendStep AnalyticsOutbox::TryInsert(const std::string& service,
                                                       const std::string& line, int64_t drop,
                                                       int64_t& removed, std::string& why) {
    removed = 0;
    // What went wrong, with the transaction undone whether or not SQLite already did.
    const auto undo = [&](int code) {
        why = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        if ((code & 0xff) != SQLITE_FULL) return AppendStep::Failed;
        // Full because the file is at its page cap, or because the disk itself is.
        const int64_t pages = QueryInt(db_, "PRAGMA page_count");
        const int64_t cap = QueryInt(db_, "PRAGMA max_page_count");
        const int64_t needed = static_cast<int64_t>(line.size()) / pageSize_ + 3;
        return pages + needed > cap ? AppendStep::NoRoom : AppendStep::DiskFull;
    };
    if (!Exec(db_, "BEGIN IMMEDIATE")) return undo(sqlite3_errcode(db_));
    if (drop > 0) {
        sqlite3_stmt* del = nullptr;
        sqlite3_prepare_v2(
            db_, "DELETE FROM outbox WHERE id IN (SELECT id FROM outbox ORDER BY id LIMIT ?)", -1,
            &del, nullptr);
        sqlite3_bind_int64(del, 1, drop);
        const int rc = sqlite3_step(del);
        sqlite3_finalize(del);
        if (rc != SQLITE_DONE) return undo(rc);
        removed = sqlite3_changes(db_);
    }
    sqlite3_bind_text(insert_, 1, service.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, line.data(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) return undo(rc);
    if (removed > 0) {
        sqlite3_stmt* meta = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO meta(key, value) VALUES ('dropped', ?) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &meta, nullptr);
        sqlite3_bind_int64(meta, 1, dropped_ + removed);
        const int step = sqlite3_step(meta);
        sqlite3_finalize(meta);
        if (step != SQLITE_DONE) return undo(step);
    }
    if (!Exec(db_, "COMMIT")) return undo(sqlite3_errcode(db_));
    return AppendStep::Stored;
}

void AnalyticsOutbox::CheckDiskSpace() {
    const int64_t free = settings_.freeDiskBytes ? settings_.freeDiskBytes(settings_.directory)
                                                 : FreeDiskBytes(settings_.directory);
    const bool low = free >= 0 && free < settings_.reserveBytes;
    if (low == diskLow_) return;
    diskLow_ = low;
    if (low) {
        // Not a page more: what the file has is reused, oldest records first.
        const int64_t pages = QueryInt(db_, "PRAGMA page_count");
        Exec(db_, fmt::format("PRAGMA max_page_count={};", pages).c_str());
        engine::Log::Warning(fmt::format(
            "analytics outbox: {} KiB free on the disk of '{}', less than the {} KiB kept for the "
            "game's save: the outbox stops growing ({} KiB) and new records replace the oldest",
            free >> 10, settings_.directory.string(), settings_.reserveBytes >> 10,
            pages * pageSize_ >> 10));
    } else {
        Exec(db_, fmt::format("PRAGMA max_page_count={};", dbPages_).c_str());
        engine::Log::Info(fmt::format(
            "analytics outbox: {} KiB free on the disk again; the outbox may grow to {} KiB ({} "
            "JSON lines were not written meanwhile)",
            free >> 10, settings_.maxBytes >> 10, jsonLinesSkipped_));
        jsonLinesSkipped_ = 0;
    }
}

void AnalyticsOutbox::ShrinkToCap() {
    const int64_t pages = QueryInt(db_, "PRAGMA page_count");
    if (pages <= dbPages_) return;
    // The newest records whose texts fill half the database's share, the rest of it left for
    // the tree and the records to come.
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db_,
                       "DELETE FROM outbox WHERE id <= (SELECT id FROM (SELECT id, "
                       "SUM(length(CAST(body AS BLOB))) OVER (ORDER BY id DESC) AS newer FROM "
                       "outbox) WHERE newer > ?1 ORDER BY id DESC LIMIT 1)",
                       -1, &del, nullptr);
    sqlite3_bind_int64(del, 1, dbPages_ * pageSize_ / 2);
    const bool deleted = sqlite3_step(del) == SQLITE_DONE;
    sqlite3_finalize(del);
    const int64_t removed = deleted ? sqlite3_changes(db_) : 0;
    if (removed > 0) {
        dropped_ += removed;
        count_ -= removed;
        Exec(db_, fmt::format("INSERT INTO meta(key, value) VALUES ('dropped', {0}) ON "
                              "CONFLICT(key) DO UPDATE SET value = {0}",
                              dropped_)
                      .c_str());
    }
    // Deleted rows only free pages inside the file: rebuilding it gives them back to the disk.
    // (At open: the sender has not started.)
    const bool compacted = Exec(db_, "VACUUM");
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    engine::Log::Warning(fmt::format(
        "analytics outbox: '{}' took {} KiB, more than its {} KiB: dropped the {} oldest "
        "records{}",
        DatabasePath().string(), pages * pageSize_ >> 10, settings_.maxBytes >> 10, removed,
        compacted ? std::string(" and compacted it")
                  : std::string("; it could not be compacted: ") + sqlite3_errmsg(db_)));
}

bool AnalyticsOutbox::KeepLogSmall() {
    const int frames = logFrames_.load();
    if (diskLow_) {
        // Every byte of the log is given back to the disk at once.
        if (frames > 0) {
            std::lock_guard lock(checkpointMutex_);
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        return false;
    }
    // The frames one append may add (the record's page, a split, the sequence, the drop
    // counter, pages freed by dropping): the log is folded back before it gets that close to
    // its share.
    constexpr int64_t oneAppend = 12;
    const int64_t hard = logPages_ - oneAppend;
    if (!sender_.joinable()) {
        if (frames >= hard / 2) Checkpoint(db_);
        return false;
    }
    // The sender folds the log back off the main thread, unless it has not done so by the time
    // the log is nearly full (a burst of records while it posts or checkpoints).
    if (frames < hard / 2) return false;
    if (frames < hard) {
        checkpointWanted_ = true;
        return true;
    }
    Checkpoint(db_);
    return false;
}

void AnalyticsOutbox::LogDrops(bool now) {
    const auto at = std::chrono::steady_clock::now();
    if (droppedSinceLog_ == 0 || (!now && at - lastDropLog_ < std::chrono::seconds(1))) return;
    const std::string limit = diskLow_
                                  ? std::string("the disk nearly full")
                                  : fmt::format("{} records, {} KiB on disk", settings_.maxRecords,
                                                settings_.maxBytes >> 10);
    engine::Log::Warning(
        fmt::format("analytics outbox full ({}): dropped the {} oldest, {} dropped in all", limit,
                    droppedSinceLog_, dropped_));
    droppedSinceLog_ = 0;
    lastDropLog_ = at;
}

int AnalyticsOutbox::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<AnalyticsOutbox*>(self)->logFrames_ = frames;
    return SQLITE_OK;
}

bool AnalyticsOutbox::DiskLow() const {
    std::lock_guard lock(dbMutex_);
    return diskLow_;
}

// dbMutex_ is not recursive, so code that already holds it must read count_ directly.
int64_t AnalyticsOutbox::Pending() const {
    std::lock_guard lock(dbMutex_);
    return count_;
}

int64_t AnalyticsOutbox::Dropped() const {
    std::lock_guard lock(dbMutex_);
    return dropped_;
}

OutboxStats AnalyticsOutbox::Stats() const {
    std::lock_guard lock(wakeMutex_);
    return stats_;
}

std::vector<std::string> AnalyticsOutbox::PendingRecords() const {
    std::lock_guard lock(dbMutex_);
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT body FROM outbox ORDER BY id", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return out;
}

// With a sender thread, wait_for releases wakeMutex_ so that the loop can work, and returns at
// once if the table is already empty. A failed POST does not end the wait: later tries follow the
// back-off until the timeout. With no sender at all, it just reports whether the table is empty.
bool AnalyticsOutbox::Flush(std::chrono::milliseconds timeout) {
    if (http_) {
        std::lock_guard lock(wakeMutex_);
        if (Pending() > 0) flushNow_ = true;
        return Pending() == 0;
    }
    if (!sender_.joinable()) return Pending() == 0;
    std::unique_lock lock(wakeMutex_);
    flushNow_ = true;
    wake_.notify_all();
    return drained_.wait_for(lock, timeout, [this] { return Pending() == 0; });
}

// With the default settings the first failure gives a back-off of 1000 ms and a wait of 500 to
// 1000 ms, the second 2000 ms and a wait of 1000 to 2000 ms. Doubling stops at 60000 ms, so the
// longest waits are 30000 to 60000 ms.
std::chrono::milliseconds AnalyticsOutbox::NextBackoff() {
    backoff_ =
        backoff_.count() == 0 ? settings_.firstRetry : std::min(backoff_ * 2, settings_.maxRetry);
    // Equal jitter: half the back-off fixed, half random, so many clients spread out.
    jitterState_ ^= jitterState_ << 13;
    jitterState_ ^= jitterState_ >> 7;
    jitterState_ ^= jitterState_ << 17;
    const auto half = backoff_ / 2;
    const auto spread =
        half.count() > 0 ? static_cast<int64_t>(jitterState_ % (half.count() + 1)) : 0;
    return half + std::chrono::milliseconds(spread);
}

// A flush overrides everything, including the back-off. Otherwise nextAttempt_ is the lower bound:
// a full batch does not cut a back-off short. With a 1000 ms delay, a lone record at time 0 is due
// at 1000 ms, but if the 250th arrives at 300 ms the batch is due then.
AnalyticsOutbox::Clock::time_point AnalyticsOutbox::DueLocked(Clock::time_point now) const {
    if (flushNow_) return now;
    const bool ready = draining_ || Pending() >= settings_.batchSize;
    return std::max(nextAttempt_, ready ? now : firstWaiting_ + settings_.batchDelay);
}

// Success resets the back-off, so the next failure starts again from firstRetry. Failure must
// clear flushNow_, or DueLocked would keep answering now and retries would follow each other
// without a pause.
void AnalyticsOutbox::AttemptEndedLocked(bool acknowledged) {
    // After any attempt the rest goes without the batch delay: it has waited long enough.
    draining_ = true;
    if (acknowledged) {
        backoff_ = std::chrono::milliseconds(0);
        nextAttempt_ = Clock::now();
        // All sent: the next record waits for company again.
        if (Pending() == 0) DrainedLocked();
    } else {
        ++stats_.failedAttempts;
        flushNow_ = false;
        nextAttempt_ = Clock::now() + NextBackoff();
    }
}

void AnalyticsOutbox::DrainedLocked() {
    draining_ = false;
    flushNow_ = false;
    drained_.notify_all();
}

void AnalyticsOutbox::Checkpoint(sqlite3* conn) {
    // Moves the log back into the database so it stays small, here rather than in an append; a
    // passive checkpoint never waits for the appender.
    std::lock_guard lock(checkpointMutex_);
    sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void AnalyticsOutbox::SenderLoop() {
    std::unique_lock lock(wakeMutex_);
    while (!stop_) {
        if (checkpointWanted_.exchange(false)) {
            lock.unlock();
            Checkpoint(senderDb_);
            lock.lock();
            continue;
        }
        if (Pending() == 0) {
            DrainedLocked();
            wake_.wait(lock,
                       [this] { return stop_ || flushNow_ || checkpointWanted_ || Pending() > 0; });
            continue;
        }
        const auto now = Clock::now();
        const auto due = DueLocked(now);
        if (now < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        lock.unlock();
        const bool ok = SendBatch();
        Checkpoint(senderDb_);
        lock.lock();
        AttemptEndedLocked(ok);
    }
}

void AnalyticsOutbox::Pump() {
    // One POST at a time: rows stay in the table until acknowledged, so a second POST would read
    // the same ones.
    if (!http_ || posting_) return;
    Batch batch;
    {
        std::lock_guard lock(wakeMutex_);
        if (Pending() == 0) {
            DrainedLocked();
            return;
        }
        if (Clock::now() < DueLocked(Clock::now())) return;
    }
    {
        // The appender's connection: no other thread may use it meanwhile.
        std::lock_guard lock(dbMutex_);
        batch = ReadBatch(db_);
    }
    if (batch.rows == 0) return;
    posting_ = true;
    // This moves the body out of batch, so the copy kept for the answer holds only lastId and
    // rows, which is what Acknowledge needs.
    HttpRequest request = BatchRequest(batch);
    // The client belongs to this outbox and drops its answers once destroyed, so `this` lives.
    http_->Send(std::move(request), [this, batch = std::move(batch)](const HttpResponse& response) {
        OnPumpAnswer(batch, response);
    });
}

void AnalyticsOutbox::OnPumpAnswer(const Batch& batch, const HttpResponse& response) {
    posting_ = false;
    const bool ok = Acknowledge(batch, response, db_);
    if (ok) {
        // The deletes went into the log too, and no sender folds it back here.
        std::lock_guard lock(dbMutex_);
        (void)KeepLogSmall();
    }
    std::lock_guard lock(wakeMutex_);
    AttemptEndedLocked(ok);
}

AnalyticsOutbox::Batch AnalyticsOutbox::ReadBatch(sqlite3* conn) const {
    Batch batch;
    batch.body = "{\"records\":[";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(conn, "SELECT id, body FROM outbox ORDER BY id LIMIT ?", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, settings_.batchSize);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (batch.rows++) batch.body += ',';
        batch.lastId = sqlite3_column_int64(stmt, 0);
        batch.body.append(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                          static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    batch.body += "]}";
    return batch;
}

HttpRequest AnalyticsOutbox::BatchRequest(Batch& batch) const {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = batchUrl_;
    request.body = std::move(batch.body);
    request.connectTimeoutMs = settings_.connectTimeoutMs;
    request.totalTimeoutMs = settings_.totalTimeoutMs;
    return request;
}

bool AnalyticsOutbox::Acknowledge(const Batch& batch, const HttpResponse& response, sqlite3* conn) {
    if (!response.Ok()) return false;
    // Deleted only when the collector says it holds every record of the batch.
    const auto ack = nlohmann::json::parse(response.body, nullptr, false);
    if (!ack.is_object() || !ack.contains("accepted") || !ack["accepted"].is_number_integer() ||
        ack["accepted"].get<int64_t>() != batch.rows)
        return false;
    {
        std::lock_guard lock(dbMutex_);
        sqlite3_stmt* del = nullptr;
        // Every row up to the batch's last id was in the batch (or already dropped by the cap).
        sqlite3_prepare_v2(conn, "DELETE FROM outbox WHERE id <= ?", -1, &del, nullptr);
        sqlite3_bind_int64(del, 1, batch.lastId);
        const bool done = sqlite3_step(del) == SQLITE_DONE;
        sqlite3_finalize(del);
        if (!done) return false;
        count_ -= sqlite3_changes(conn);
    }

    std::lock_guard lock(wakeMutex_);
    stats_.sentRecords += batch.rows;
    ++stats_.batches;
    return true;
}

bool AnalyticsOutbox::SendBatch() {
    Batch batch = ReadBatch(senderDb_);
    if (batch.rows == 0) return true;
    const HttpRequest request = BatchRequest(batch);
    // Runs with no lock held, and uses senderDb_ for both read and delete, because db_ belongs to
    // the appending side.
    return Acknowledge(batch, PerformBlocking(request, &cancel_), senderDb_);
}

}  // namespace services
