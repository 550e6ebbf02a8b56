/*
 * Receives batches of analytics records over HTTP, keeps each record id once in SQLite and reports
 * counts. Open prepares the database, Mount adds the routes, and the batch route applies the
 * chosen fault before or after Store, which checks and inserts the records in one transaction. One
 * mutex guards both the database connection and the fault setting, and it is not held while a
 * delay runs.
 */
#include "services/devserver/Collector.h"

#include <httplib.h>
#include <sqlite3.h>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "services/devserver/DevServer.h"
#include "services/devserver/InputRules.h"
#include "services/devserver/JsonScan.h"

namespace services {

namespace {

// Indexed by the enum's value, so the order must match CollectorFault: Close is 2 and gives
// "close". ToString does no range check, and CollectorFaultFromName casts the index back.
constexpr std::string_view kCollectorFaultNames[] = {"none", "fail", "close", "delay"};

// The UNIQUE id is what lets Store skip repeats, and the growing arrival number gives Records its
// order. IF NOT EXISTS lets an existing file be opened again with its records kept.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS records ("
    " arrival INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id TEXT NOT NULL UNIQUE,"
    " session TEXT NOT NULL,"
    " seq INTEGER NOT NULL,"
    " service TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " body TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS records_by_name ON records(service, name);";

// Record ids and names are short texts; anything longer is not ours.
constexpr size_t kMaxField = 256;

// The order of the tests matters: reading a missing key of a const object is undefined, and
// get_ref throws on a value that is not a string. The limit counts bytes, so 256 passes and 257
// does not.
bool ShortText(const nlohmann::json& record, const char* key) {
    return record.contains(key) && record[key].is_string() &&
           !record[key].get_ref<const std::string&>().empty() &&
           record[key].get_ref<const std::string&>().size() <= kMaxField;
}

// SQLite returns null for a NULL column, which std::string must not be built from. The text is
// copied because the pointer is valid only until the next step or finalize.
std::string Text(sqlite3_stmt* stmt, int column) {
    const auto* p = sqlite3_column_text(stmt, column);
    return p ? reinterpret_cast<const char*>(p) : "";
}

void Json(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

}  // namespace

std::string_view ToString(CollectorFault fault) {
    return kCollectorFaultNames[static_cast<int>(fault)];
}

std::optional<CollectorFault> CollectorFaultFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kCollectorFaultNames)); ++i)
        if (kCollectorFaultNames[i] == name) return static_cast<CollectorFault>(i);
    return std::nullopt;
}

engine::Result<std::unique_ptr<Collector>> Collector::Open(const std::filesystem::path& path) {
    using R = engine::Result<std::unique_ptr<Collector>>;
    std::unique_ptr<Collector> c(new Collector());
    // SQLite usually hands back a handle even when opening fails, which carries the error text; it
    // is null only when memory ran out. The early return destroys the Collector, which closes that
    // handle.
    if (sqlite3_open_v2(path.c_str(), &c->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return R::Fail("cannot open the collector database '" + path.string() +
                       "': " + (c->db_ ? sqlite3_errmsg(c->db_) : "out of memory") +
                       "; pass a writable file with --analytics-db");
    // Waits up to 2 seconds for a lock held by another connection before giving up as busy.
    sqlite3_busy_timeout(c->db_, 2000);
    // The result is ignored because these settings tune journalling and the store works without
    // them; a ":memory:" database, for one, cannot use WAL.
    sqlite3_exec(c->db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
    // Opening does not read the file, so one that is not a database is first reported here.
    if (sqlite3_exec(c->db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return R::Fail("collector database '" + path.string() + "' is not usable: " +
                       sqlite3_errmsg(c->db_) + "; move it away and a fresh one is created");
    return R::Ok(std::move(c));
}

Collector::~Collector() {
    // Closing a null handle does nothing. Every method finalizes its statement before returning,
    // which the close relies on.
    sqlite3_close(db_);
}

void Collector::SetFault(CollectorFault fault, int value) {
    // Both fields change under one lock, so a batch never sees a new fault with the old value.
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultValue_ = value;
}

engine::Result<BatchOutcome> Collector::Store(std::string_view body) {
    using R = engine::Result<BatchOutcome>;
    // Split without parsing, so that one record the JSON library would refuse (a byte that is
    // not UTF-8, nesting too deep to print) is rejected alone instead of failing the batch,
    // which the outbox would send again for ever.
    std::string notBatch;
    const auto records = ArrayMemberElements(body, "records", &notBatch);
    // The batch route answers 400 when the error starts with "expected" and 503 otherwise, so this
    // text must keep that first word.
    if (!records) return R::Fail("expected {\"records\": [...]}: " + notBatch);
    BatchOutcome out;
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at once, so a busy database is reported before any record is
    // handled and not midway through the batch.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return R::Fail(std::string("collector database busy: ") + sqlite3_errmsg(db_));
    sqlite3_stmt* insert = nullptr;
    // OR IGNORE turns an id already stored, in this batch or an earlier one, into an insert that
    // changes no row instead of an error.
    sqlite3_prepare_v2(db_,
                       "INSERT OR IGNORE INTO records(id, session, seq, service, name, body) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the text, since the statement outlives the record it was
    // bound from.
    const auto bindText = [insert](int column, const nlohmann::json& text) {
        const auto& s = text.get_ref<const std::string&>();
        sqlite3_bind_text(insert, column, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };
    bool failed = false;
    for (const std::string_view text : *records) {
        // Counts every element, so a successful batch has accepted = stored + duplicates +
        // rejected. One new record, one repeat and one without a name give 3 = 1 + 1 + 1.
        ++out.accepted;
        // A record the collector can never take is acknowledged as rejected, so it cannot
        // hold up the records behind it.
        const nlohmann::json record =
            IsUtf8(text) ? ParseBounded(text) : nlohmann::json(nlohmann::json::value_t::discarded);
        // The seq column is a signed 64-bit integer, so 9223372036854775807 passes and
        // 9223372036854775808 is rejected before the conversion could wrap it. Negative integers
        // pass; 1.0 does not, being a float.
        if (!record.is_object() || !ShortText(record, "id") || !ShortText(record, "session") ||
            !ShortText(record, "service") || !ShortText(record, "name") ||
            !record.contains("seq") || !record["seq"].is_number_integer() ||
            (record["seq"].is_number_unsigned() &&
             record["seq"].get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
            ++out.rejected;
            continue;
        }
        // The body column holds the parsed record written out again, not the bytes received:
        // spacing is gone and the keys are in alphabetical order.
        const std::string stored = record.dump();
        bindText(1, record["id"]);
        bindText(2, record["session"]);
        sqlite3_bind_int64(insert, 3, record["seq"].get<int64_t>());
        bindText(4, record["service"]);
        bindText(5, record["name"]);
        sqlite3_bind_text(insert, 6, stored.data(), static_cast<int>(stored.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            failed = true;
            break;
        }
        // An ignored insert also ends in SQLITE_DONE; only the number of changed rows tells a new
        // record from a duplicate.
        if (sqlite3_changes(db_) == 1)
            ++out.stored;
        else
            ++out.duplicates;
        // A statement must be reset before it can be bound again for the next record.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (failed || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message is read before ROLLBACK, which would overwrite it. The rollback drops the
        // whole batch, so the sender can repeat it in full, and it ends the transaction that would
        // otherwise block the next BEGIN.
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return R::Fail("collector database write failed: " + why);
    }
    return R::Ok(out);
}

std::map<std::string, int64_t> Collector::Counts(const std::string& service) const {
    std::lock_guard lock(mutex_);
    std::map<std::string, int64_t> out;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT service, name, COUNT(*) FROM records GROUP BY service, name",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string s = Text(stmt, 0);
        if (!service.empty() && s != service) continue;
        // With a service given the key is just "level_started"; without one it is
        // "bytebrew/level_started", so equal names of two services stay apart.
        out[service.empty() ? s + "/" + Text(stmt, 1) : Text(stmt, 1)] =
            sqlite3_column_int64(stmt, 2);
    }
    sqlite3_finalize(stmt);
    return out;
}

std::vector<CollectedRecord> Collector::Records() const {
    std::lock_guard lock(mutex_);
    std::vector<CollectedRecord> out;
    sqlite3_stmt* stmt = nullptr;
    // A repeated record adds no row, so it keeps the place of its first arrival.
    sqlite3_prepare_v2(db_,
                       "SELECT id, session, seq, service, name, body FROM records ORDER BY arrival",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.push_back({Text(stmt, 0), Text(stmt, 1), sqlite3_column_int64(stmt, 2), Text(stmt, 3),
                       Text(stmt, 4), Text(stmt, 5)});
    sqlite3_finalize(stmt);
    return out;
}

int64_t Collector::Total() const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = nullptr;
    int64_t n = 0;
    sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM records", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

void Collector::Mount(DevServer& server) {
    server.AddRoutes([this, &server](httplib::Server& s) {
        s.Post("/analytics/batch", [this, &server](const httplib::Request& req,
                                                   httplib::Response& res) {
            ++batches_;
            CollectorFault fault;
            int value;
            {
                // The fault is copied and the lock released before any delay, because Store locks
                // the same mutex and the other routes must still answer meanwhile.
                std::lock_guard lock(mutex_);
                fault = fault_;
                value = faultValue_;
            }
            if (fault == CollectorFault::Fail)
                return Json(res, 500, {{"error", "collector unavailable"}});
            // Nothing is stored when the server stops during the delay.
            if (fault == CollectorFault::Delay && !server.Hold(value))
                return Json(res, 503, {{"error", "the server is stopping"}});
            auto outcome = Store(req.body);
            // 400 marks a body that is not a batch; 503 marks database trouble, where the same
            // batch may succeed later.
            if (!outcome)
                return Json(res, outcome.error().rfind("expected", 0) == 0 ? 400 : 503,
                            {{"error", outcome.error()}});
            const auto& o = outcome.value();
            const std::string reply = nlohmann::json{
                {"accepted", o.accepted},
                {"stored", o.stored},
                {"duplicates", o.duplicates},
                {"rejected", o.rejected}}.dump();
            if (fault == CollectorFault::Close) {
                // Stored, but the sender never hears so: it must send again, and the copy
                // must not count twice.
                res.set_content_provider(reply.size(), "application/json",
                                         [reply](size_t offset, size_t, httplib::DataSink& sink) {
                                             // The full length is announced, but the first call,
                                             // at offset 0, sends only half. For a 60-byte reply
                                             // the next call comes at offset 30 and returns false,
                                             // which breaks off the response. The reply is
                                             // captured by value because this runs after the
                                             // handler has returned.
                                             if (offset > 0) return false;
                                             sink.write(reply.data(), reply.size() / 2);
                                             return true;
                                         });
                return;
            }
            res.set_content(reply, "application/json");
        });

        s.Get("/analytics/counts", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string only = req.has_param("service") ? req.get_param_value("service") : "";
            nlohmann::json services = nlohmann::json::object();
            int64_t total = 0;
            for (const auto& [key, n] : Counts()) {
                // Splits at the first slash, so "bytebrew/ui/open" counts as the name "ui/open" of
                // service "bytebrew". The total adds up only the services that pass the filter.
                const auto slash = key.find('/');
                const std::string service = key.substr(0, slash);
                if (!only.empty() && service != only) continue;
                services[service][key.substr(slash + 1)] = n;
                total += n;
            }
            Json(res, 200, {{"total", total}, {"services", services}});
        });

        s.Post("/analytics/control", [this](const httplib::Request& req, httplib::Response& res) {
            const auto body = ParseBounded(req.body);
            // A body that is not an object, or has no known fault name, ends in nullopt and a 400,
            // and the current fault stays in force.
            const auto fault =
                body.is_object() && body.contains("fault") && body["fault"].is_string()
                    ? CollectorFaultFromName(body["fault"].get<std::string>())
                    : std::nullopt;
            if (!fault)
                return Json(
                    res, 400,
                    {{"error", "expected {\"fault\": \"none|fail|close|delay\", \"value\": ms}"}});
            // A missing value means 0. Delays have their own upper limit, while other faults
            // accept whatever fits an int, though the batch route reads the value for Delay alone.
            int value = 0;
            if (body.contains("value")) {
                auto checked =
                    WholeNumberWithin(body["value"], "value", 0,
                                      *fault == CollectorFault::Delay ? kMaxDelayMs : INT32_MAX);
                if (!checked) return Json(res, 400, {{"error", checked.error()}});
                value = checked.value();
            }
            SetFault(*fault, value);
            Json(res, 200, {{"fault", std::string(ToString(*fault))}, {"value", value}});
        });
    });
}

}  // namespace services
