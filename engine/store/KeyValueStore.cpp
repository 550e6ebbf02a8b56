#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <utility>

namespace engine {

namespace {

// Bumped when the table layout changes; a newer file than this code understands is not touched.
constexpr int schemaVersion = 1;

// The value column has no declared type so SQLite stores each value exactly as bound (no
// affinity conversions); `type` says how to read it back.
constexpr const char* createSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID;";

std::string Quote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::string Remedy(int code) {
    // Extended codes carry the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_CANTOPEN:
            return "check that the directory exists and is writable, or start the game with "
                   "--data-dir <dir>";
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return "the file is damaged or not a store; move it away and a fresh store will be "
                   "created";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "make the file and its directory writable by this user";
        case SQLITE_FULL:
            return "free some disk space";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds the store; close other copies of the game";
        default:
            return "check the file and its directory";
    }
}

// Finalizes a statement when the scope ends, for the one-off statements of Open.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing null does nothing, so a failed prepare needs no special case.
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

// A damaged file, or one that is no database: the store moves it aside instead of refusing to run.
bool IsDamageCode(int code) {
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// `<path>.damaged-<UTC time>`, numbered when that name is taken (two damaged files in a second).
std::filesystem::path DamagedCopyName(const std::filesystem::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path.string() + ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!std::filesystem::exists(name, ec) && !std::filesystem::exists(name + "-wal", ec))
            return name;
    }
}

std::string HexBytes(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    constexpr std::size_t shown = 16;
    std::string out = "x'";
    for (std::size_t i = 0; i < bytes.size() && i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += digits[byte >> 4];
        out += digits[byte & 0xf];
    }
    out += bytes.size() > shown ? "...'" : "'";
    return out + " (" + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte)" : " bytes)");
}

// The check's report on one line for the log: "Page 5: btreeInitPage() returns error code 11".
std::string OneLine(std::string report) {
    constexpr std::string_view banner = "*** in database main ***";
    if (report.rfind(banner, 0) == 0) report.erase(0, banner.size());
    for (char& c : report)
        if (c == '\n' || c == '\r') c = ' ';
    const auto first = report.find_first_not_of(' ');
    return first == std::string::npos ? std::string("the quick check failed")
                                      : report.substr(first);
}

bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

KeyValueStore::Raw KeyValueStore::ReadColumn(sqlite3_stmt* stmt, int column) {
    Raw raw;
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            raw.type = Raw::Class::Integer;
            raw.integer = sqlite3_column_int64(stmt, column);
            break;
        case SQLITE_FLOAT:
            raw.type = Raw::Class::Real;
            raw.real = sqlite3_column_double(stmt, column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_column_type(stmt, column) == SQLITE_TEXT;
            raw.type = text ? Raw::Class::Text : Raw::Class::Blob;
            const auto* data = text ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                                    : sqlite3_column_blob(stmt, column);
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            if (data) raw.bytes.assign(static_cast<const char*>(data), size);
            break;
        }
        default:
            break;
    }
    return raw;
}

void KeyValueStore::BindColumn(sqlite3_stmt* stmt, int index, const Raw& raw) {
    switch (raw.type) {
        case Raw::Class::Integer:
            sqlite3_bind_int64(stmt, index, raw.integer);
            break;
        case Raw::Class::Real:
            sqlite3_bind_double(stmt, index, raw.real);
            break;
        case Raw::Class::Text:
            sqlite3_bind_text(stmt, index, raw.bytes.data(), static_cast<int>(raw.bytes.size()),
                              SQLITE_STATIC);
            break;
        case Raw::Class::Blob:
            sqlite3_bind_blob(stmt, index, raw.bytes.data(), static_cast<int>(raw.bytes.size()),
                              SQLITE_STATIC);
            break;
        case Raw::Class::Null:
            sqlite3_bind_null(stmt, index);
            break;
    }
}

KeyValueStore::Value KeyValueStore::Decode(const Raw& type, const Raw& value) {
    // Anything but the one form each type is written in stays as found: a reader that guessed
    // (a blob as 0, 2^31 as -2^31) would make the game act on a value nobody wrote.
    const Foreign foreign{type, value};
    if (type.type != Raw::Class::Integer) return foreign;
    switch (type.integer) {
        case static_cast<int>(ValueType::Int):
            if (value.type == Raw::Class::Integer && FitsInt32(value.integer))
                return static_cast<std::int32_t>(value.integer);
            return foreign;
        case static_cast<int>(ValueType::Float):
            // SQLite keeps NaN as NULL.
            if (value.type == Raw::Class::Null) return std::numeric_limits<float>::quiet_NaN();
            if (value.type == Raw::Class::Real &&
                !(std::isfinite(value.real) &&
                  std::fabs(value.real) > std::numeric_limits<float>::max()))
                return static_cast<float>(value.real);
            return foreign;
        case static_cast<int>(ValueType::Text):
            if (value.type == Raw::Class::Text) return value.bytes;
            return foreign;
        default:
            return foreign;
    }
}

void KeyValueStore::Salvage(sqlite3* db, std::vector<Row>& rows) {
    // A damaged page ends a scan; reading from both ends also gets what lies behind it.
    std::map<std::string, Row, std::less<>> found;
    for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY key;",
                            "SELECT key, type, value FROM prefs ORDER BY key DESC;"}) {
        StatementGuard scan;
        if (sqlite3_prepare_v2(db, sql, -1, &scan.stmt, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(scan.stmt) == SQLITE_ROW) {
            // A key that is not text is the damage itself, not a value anybody wrote.
            if (sqlite3_column_type(scan.stmt, 0) != SQLITE_TEXT) continue;
            Raw key = ReadColumn(scan.stmt, 0);
            if (found.count(key.bytes)) continue;
            Row row{key.bytes, ReadColumn(scan.stmt, 1), ReadColumn(scan.stmt, 2)};
            found.emplace(std::move(key.bytes), std::move(row));
        }
    }
    rows.clear();
    for (auto& [key, row] : found) rows.push_back(std::move(row));
}

Result<OpenedStore> KeyValueStore::Open(const std::filesystem::path& path) {
    std::string damage;
    std::vector<Row> salvage;
    Result<OpenedStore> opened = OpenAsFound(path, damage, salvage);
    if (opened || damage.empty()) return opened;
    return Recover(path, damage, salvage);
}

Result<OpenedStore> KeyValueStore::OpenAsFound(const std::filesystem::path& path,
                                               std::string& damage, std::vector<Row>& salvage) {
    using R = Result<OpenedStore>;
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->path = path;

    // The file is damaged: read what can be read and leave it exactly as it is (no checkpoint
    // of its log into it on close).
    const auto damaged = [&](std::string cause) {
        damage = std::move(cause);
        Salvage(store->db, salvage);
        sqlite3_db_config(store->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Open replaces the file when `damage` says why; a check that names no cause leaves it.
        return R::Fail("key-value store " + Quote(path) + " is damaged" +
                       (damage.empty() ? "" : " (" + damage + ")") +
                       "; move it away and a fresh store will be created");
    };
    const auto fail = [&](std::string_view step) {
        const int code = store->db ? sqlite3_extended_errcode(store->db) : SQLITE_CANTOPEN;
        const char* message = store->db ? sqlite3_errmsg(store->db) : "out of memory";
        if (store->db && IsDamageCode(code)) return damaged(message);
        std::string error = "cannot open key-value store " + Quote(path) + " (" +
                            std::string(step) + "): " + message + "; " + Remedy(code);
        return R::Fail(std::move(error));
    };

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &store->db, flags, nullptr) != SQLITE_OK) {
        return fail("open");
    }
    sqlite3_extended_result_codes(store->db, 1);
    sqlite3_busy_timeout(store->db, 1000);

    // WAL: a commit is one append to the log, and a process killed mid-write leaves the last
    // committed state. NORMAL sync keeps that guarantee for crashes of the process (not for power
    // loss) without an fsync on every setter. The log is folded back every 64 commits and cut
    // back to 256 KiB, so on a nearly full disk the store's own log does not take the space.
    if (sqlite3_exec(store->db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                     "PRAGMA wal_autocheckpoint=64; PRAGMA journal_size_limit=262144;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("set journal mode");
    }

    int version = 0;
    {
        StatementGuard query;
        if (sqlite3_prepare_v2(store->db, "PRAGMA user_version;", -1, &query.stmt, nullptr) !=
                SQLITE_OK ||
            sqlite3_step(query.stmt) != SQLITE_ROW) {
            return fail("read schema version");
        }
        version = sqlite3_column_int(query.stmt, 0);
    }
    if (version > schemaVersion) {
        return R::Fail("cannot open key-value store " + Quote(path) +
                       ": it was written by a newer " + "version of the game (schema " +
                       std::to_string(version) + "); update the game or move the file away");
    }

    // Before anything is written: a damaged file is found here rather than by a later write,
    // and it is still exactly as it was found.
    {
        StatementGuard check;
        if (sqlite3_prepare_v2(store->db, "PRAGMA quick_check(1);", -1, &check.stmt, nullptr) !=
                SQLITE_OK ||
            sqlite3_step(check.stmt) != SQLITE_ROW) {
            return fail("check");
        }
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        std::string result = verdict ? verdict : "";
        if (result != "ok") return damaged(OneLine(result));
    }

    if (sqlite3_exec(store->db, createSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("create table");
    }
    if (version < schemaVersion &&
        sqlite3_exec(store->db, ("PRAGMA user_version=" + std::to_string(schemaVersion)).c_str(),
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("write schema version");
    }

    {
        StatementGuard load;
        if (sqlite3_prepare_v2(store->db, "SELECT key, type, value FROM prefs;", -1, &load.stmt,
                               nullptr) != SQLITE_OK) {
            // A table by that name with other columns: not a store this game wrote.
            if ((sqlite3_extended_errcode(store->db) & 0xff) == SQLITE_ERROR)
                return damaged(std::string("its table has another layout: ") +
                               sqlite3_errmsg(store->db));
            return fail("load values");
        }
        int step = SQLITE_OK;
        while ((step = sqlite3_step(load.stmt)) == SQLITE_ROW) {
            Raw key = ReadColumn(load.stmt, 0);
            store->values.emplace(std::move(key.bytes),
                                  Decode(ReadColumn(load.stmt, 1), ReadColumn(load.stmt, 2)));
        }
        if (step != SQLITE_DONE) return fail("load values");
    }

    if (sqlite3_prepare_v3(store->db,
                           "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3);",
                           -1, SQLITE_PREPARE_PERSISTENT, &store->upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(store->db, "DELETE FROM prefs WHERE key = ?1;", -1,
                           SQLITE_PREPARE_PERSISTENT, &store->erase, nullptr) != SQLITE_OK) {
        return fail("prepare statements");
    }
    return R::Ok(OpenedStore{std::move(store), std::nullopt});
}

Result<OpenedStore> KeyValueStore::Recover(const std::filesystem::path& path,
                                           const std::string& damage,
                                           const std::vector<Row>& salvage) {
    namespace fs = std::filesystem;
    const auto refuse = [&](const std::string& why) {
        return Result<OpenedStore>::Fail("key-value store " + Quote(path) + " is damaged (" +
                                         damage + ") and could not be replaced: " + why +
                                         "; move it away and a fresh store will be created");
    };

    // The fresh store is written whole under another name first and then renamed over the
    // damaged file, which is copied aside before: a crash at any point leaves either the damaged
    // file (found again next time) or the fresh one, never neither.
    const std::string fresh = path.string() + ".recovering";
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(fresh + suffix, ec);
    {
        sqlite3* db = nullptr;
        const auto closeAndRefuse = [&](std::string step) {
            std::string why = step + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close_v2(db);
            fs::remove(fresh, ec);
            return refuse(why);
        };
        if (sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            return closeAndRefuse("create " + Quote(fresh));
        const std::string setup = std::string(createSql) +
                                  " PRAGMA user_version=" + std::to_string(schemaVersion) +
                                  "; BEGIN;";
        if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return closeAndRefuse("write " + Quote(fresh));
        StatementGuard insert;
        if (sqlite3_prepare_v2(db, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3);", -1,
                               &insert.stmt, nullptr) != SQLITE_OK)
            return closeAndRefuse("write " + Quote(fresh));
        for (const Row& row : salvage) {
            sqlite3_bind_text(insert.stmt, 1, row.key.data(), static_cast<int>(row.key.size()),
                              SQLITE_STATIC);
            BindColumn(insert.stmt, 2, row.type);
            BindColumn(insert.stmt, 3, row.value);
            const int step = sqlite3_step(insert.stmt);
            sqlite3_reset(insert.stmt);
            if (step != SQLITE_DONE) return closeAndRefuse("write " + Quote(fresh));
        }
        sqlite3_finalize(insert.stmt);
        insert.stmt = nullptr;
        if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
            return closeAndRefuse("write " + Quote(fresh));
        if (sqlite3_close(db) != SQLITE_OK) return closeAndRefuse("close " + Quote(fresh));
    }

    const fs::path copy = DamagedCopyName(path);
    if (!fs::copy_file(path, copy, ec)) {
        fs::remove(fresh, ec);
        return refuse("cannot copy it to " + Quote(copy) + ": " + ec.message());
    }
    // Its log holds committed values too: it goes with the copy, and must not be read as the
    // fresh store's log. The shared-memory index holds nothing of its own (it is rebuilt from
    // the log), so it is removed.
    const std::string log = path.string() + "-wal";
    if (fs::exists(log, ec)) {
        fs::rename(log, copy.string() + "-wal", ec);
        if (ec) {
            fs::remove(fresh, ec);
            return refuse("cannot move its log " + Quote(log) + " aside: " + ec.message());
        }
    }
    fs::remove(path.string() + "-shm", ec);
    fs::rename(fresh, path, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return refuse("cannot put the fresh store in its place: " + ec.message());
    }

    std::string again;
    std::vector<Row> ignored;
    Result<OpenedStore> opened = OpenAsFound(path, again, ignored);
    if (!opened) {
        if (!again.empty()) return refuse("the fresh store fails its check too: " + again);
        return opened;
    }
    opened.value().recovered = StoreRecovery{damage, copy, salvage.size()};
    return opened;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

KeyValueStore::~KeyValueStore() {
    // Statements go before the connection, since sqlite3_close_v2 puts off the real close while
    // any are left. All three calls accept null, as in a memory-only store. RetryUnsaved is not
    // called here; a caller who wants another try must do that first.
    sqlite3_finalize(upsert);
    sqlite3_finalize(erase);
    // Closing the last connection checkpoints the WAL into the main file.
    sqlite3_close_v2(db);
}

// The result points into the map, so it must not be kept across a Delete or DeleteAll.
const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

// A value of another type counts as missing and is not converted: after SetFloat("x", 3),
// GetInt("x", 7) returns 7. The other getters work the same way.
std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t def) const {
    const Value* value = Find(key);
    const auto* held = value ? std::get_if<std::int32_t>(value) : nullptr;
    return held ? *held : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const Value* value = Find(key);
    const auto* held = value ? std::get_if<float>(value) : nullptr;
    return held ? *held : def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    const Value* value = Find(key);
    const auto* held = value ? std::get_if<std::string>(value) : nullptr;
    return held ? *held : std::string(def);
}

bool KeyValueStore::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

Result<void> KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    return Write(key, value);
}

Result<void> KeyValueStore::SetFloat(std::string_view key, float value) {
    return Write(key, value);
}

Result<void> KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, std::string(value));
}

Result<void> KeyValueStore::Fail(std::string_view what) const {
    const int code = sqlite3_extended_errcode(db);
    return Result<void>::Fail("cannot " + std::string(what) + " in key-value store " + Quote(path) +
                              ": " + sqlite3_errmsg(db) + "; " + Remedy(code));
}

Result<void> KeyValueStore::Write(std::string_view key, Value value) {
    // The cache first: the game reads back what it wrote even if the disk refuses it.
    auto it = values.find(key);
    if (it == values.end()) {
        it = values.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (!db) return Result<void>::Ok();
    Result<void> result = Persist(key, it->second);
    if (!result && (sqlite3_extended_errcode(db) & 0xff) != SQLITE_BUSY) {
        // One more try at once: a transient failure should not leave the value unsaved. A busy
        // store has already been waited for.
        result = Persist(key, it->second);
    }
    if (result)
        unsaved.erase(std::string(key));
    else
        unsaved.emplace(key);
    return result;
}

Result<void> KeyValueStore::Persist(std::string_view key, const Value& held) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* foreign = std::get_if<Foreign>(&held)) {
        BindColumn(upsert, 2, foreign->type);
        BindColumn(upsert, 3, foreign->value);
    } else {
        sqlite3_bind_int(upsert, 2, static_cast<int>(held.index()));
        if (const auto* i = std::get_if<std::int32_t>(&held)) {
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&held)) {
            sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        } else {
            const auto& text = std::get<std::string>(held);
            sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    const int step = sqlite3_step(upsert);
    Result<void> result =
        step == SQLITE_DONE ? Result<void>::Ok() : Fail("write '" + std::string(key) + "'");
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return result;
}

Result<void> KeyValueStore::PersistDelete(std::string_view key) {
    sqlite3_bind_text(erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int step = sqlite3_step(erase);
    Result<void> result =
        step == SQLITE_DONE ? Result<void>::Ok() : Fail("delete '" + std::string(key) + "'");
    sqlite3_reset(erase);
    sqlite3_clear_bindings(erase);
    return result;
}

Result<void> KeyValueStore::RetryUnsaved() {
    if (!db) return Result<void>::Ok();
    if (unsavedDeleteAll) {
        if (sqlite3_exec(db, "DELETE FROM prefs;", nullptr, nullptr, nullptr) != SQLITE_OK)
            return Fail("delete all keys");
        unsavedDeleteAll = false;
        // Values written since the failed clear are in memory only: write them all.
        for (const auto& [key, value] : values) unsaved.insert(key);
    }
    Result<void> first = Result<void>::Ok();
    for (auto it = unsaved.begin(); it != unsaved.end();) {
        const auto held = values.find(*it);
        Result<void> r = held == values.end() ? PersistDelete(*it) : Persist(*it, held->second);
        if (r) {
            it = unsaved.erase(it);
        } else {
            if (first) first = r;
            ++it;
        }
    }
    return first;
}

// The cap is set in pages, counted as 4096 bytes each: 10000 bytes gives 10000 / 4096 + 1 = 3
// pages. Once the cap is reached, a write that needs a new page fails with SQLITE_FULL and its key
// ends up in unsaved.
void KeyValueStore::LimitFileSize(std::uint64_t bytes) {
    if (!db) return;
    // Pages already in the file stay: SQLite never lowers the cap below them.
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(bytes / 4096 + 1) + ";";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

std::optional<ValueType> KeyValueStore::TypeOf(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) return std::nullopt;
    return static_cast<ValueType>(value->index());
}

std::string KeyValueStore::KindOf(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) return {};
    const auto* foreign = std::get_if<Foreign>(value);
    if (!foreign) {
        static constexpr const char* names[] = {"int", "float", "text"};
        return names[value->index()];
    }
    const Raw& type = foreign->type;
    if (type.type != Raw::Class::Integer) return "untyped";
    if (type.integer < 0 || type.integer > static_cast<int>(ValueType::Text))
        return "type" + std::to_string(type.integer);
    const Raw& raw = foreign->value;
    switch (raw.type) {
        case Raw::Class::Integer:
            return FitsInt32(raw.integer) ? "int" : "int64";
        case Raw::Class::Real:
            return std::fabs(raw.real) > std::numeric_limits<float>::max() ? "float64" : "float";
        case Raw::Class::Text:
            return "text";
        case Raw::Class::Blob:
            return "blob";
        case Raw::Class::Null:
            return "null";
    }
    return "untyped";
}

std::string KeyValueStore::Describe(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) return {};
    if (const auto* i = std::get_if<std::int32_t>(value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(value)) return std::to_string(*f);
    if (const auto* text = std::get_if<std::string>(value)) return "'" + *text + "'";
    const Raw& raw = std::get<Foreign>(*value).value;
    switch (raw.type) {
        case Raw::Class::Integer:
            return std::to_string(raw.integer);
        case Raw::Class::Real: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.17g", raw.real);
            return buffer;
        }
        case Raw::Class::Text:
            return "'" + raw.bytes + "'";
        case Raw::Class::Blob:
            return HexBytes(raw.bytes);
        case Raw::Class::Null:
            return "NULL";
    }
    return {};
}

Result<void> KeyValueStore::Copy(std::string_view from, std::string_view to) {
    const Value* value = Find(from);
    if (!value) return Result<void>::Ok();
    Value copy = *value;
    return Write(to, std::move(copy));
}

Result<void> KeyValueStore::Delete(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return Result<void>::Ok();
    values.erase(it);
    if (!db) return Result<void>::Ok();
    Result<void> result = PersistDelete(key);
    if (result)
        unsaved.erase(std::string(key));
    else
        unsaved.emplace(key);
    return result;
}

Result<void> KeyValueStore::DeleteAll() {
    values.clear();
    unsaved.clear();
    if (!db) return Result<void>::Ok();
    if (sqlite3_exec(db, "DELETE FROM prefs;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        unsavedDeleteAll = true;
        return Fail("delete all keys");
    }
    unsavedDeleteAll = false;
    return Result<void>::Ok();
}

}  // namespace engine
