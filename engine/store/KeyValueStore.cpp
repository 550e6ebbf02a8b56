#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <limits>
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
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

}  // namespace

StoreOpenResult KeyValueStore::Open(const std::filesystem::path& path) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->path = path;

    const auto fail = [&](std::string_view step) {
        const int code = store->db ? sqlite3_extended_errcode(store->db) : SQLITE_CANTOPEN;
        const char* message = store->db ? sqlite3_errmsg(store->db) : "out of memory";
        std::string error = "cannot open key-value store " + Quote(path) + " (" +
                            std::string(step) + "): " + message + "; " + Remedy(code);
        return StoreOpenResult{nullptr, std::move(error)};
    };

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &store->db, flags, nullptr) != SQLITE_OK) {
        return fail("open");
    }
    sqlite3_extended_result_codes(store->db, 1);
    sqlite3_busy_timeout(store->db, 1000);

    // WAL: a commit is one append to the log, and a process killed mid-write leaves the last
    // committed state. NORMAL sync keeps that guarantee for crashes of the process (not for power
    // loss) without an fsync on every setter.
    if (sqlite3_exec(store->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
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
        return StoreOpenResult{
            nullptr, "cannot open key-value store " + Quote(path) + ": it was written by a newer " +
                         "version of the game (schema " + std::to_string(version) +
                         "); update the game or move the file away"};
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
            return fail("load values");
        }
        int step = SQLITE_OK;
        while ((step = sqlite3_step(load.stmt)) == SQLITE_ROW) {
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(load.stmt, 0));
            std::string key(keyText ? keyText : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(load.stmt, 0)));
            switch (sqlite3_column_int(load.stmt, 1)) {
                case static_cast<int>(ValueType::Int):
                    store->values.emplace(std::move(key), sqlite3_column_int(load.stmt, 2));
                    break;
                case static_cast<int>(ValueType::Float):
                    // SQLite keeps NaN as NULL.
                    store->values.emplace(
                        std::move(key),
                        sqlite3_column_type(load.stmt, 2) == SQLITE_NULL
                            ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(sqlite3_column_double(load.stmt, 2)));
                    break;
                case static_cast<int>(ValueType::Text): {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(load.stmt, 2));
                    store->values.emplace(
                        std::move(key),
                        std::string(text ? text : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(load.stmt, 2))));
                    break;
                }
                default:
                    break;  // A kind this version does not know: leave the row alone.
            }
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
    return StoreOpenResult{std::move(store), {}};
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

KeyValueStore::~KeyValueStore() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(erase);
    // Closing the last connection checkpoints the WAL into the main file.
    sqlite3_close_v2(db);
}

const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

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

StoreResult KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    return Write(key, value);
}

StoreResult KeyValueStore::SetFloat(std::string_view key, float value) {
    return Write(key, value);
}

StoreResult KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, std::string(value));
}

StoreResult KeyValueStore::Fail(std::string_view what) const {
    const int code = sqlite3_extended_errcode(db);
    return StoreResult{"cannot " + std::string(what) + " in key-value store " + Quote(path) + ": " +
                       sqlite3_errmsg(db) + "; " + Remedy(code)};
}

StoreResult KeyValueStore::Write(std::string_view key, Value value) {
    // The cache first: the game reads back what it wrote even if the disk refuses it.
    auto it = values.find(key);
    if (it == values.end()) {
        it = values.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (!db) return {};
    StoreResult result = Persist(key, it->second);
    if (!result && (sqlite3_extended_errcode(db) & 0xff) != SQLITE_BUSY) {
        // One more try at once: a transient failure should not leave the value unsaved. A busy
        // store has already been waited for.
        result = Persist(key, it->second);
    }
    if (result) unsaved.erase(std::string(key));
    else unsaved.emplace(key);
    return result;
}

StoreResult KeyValueStore::Persist(std::string_view key, const Value& held) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, static_cast<int>(held.index()));
    if (const auto* i = std::get_if<std::int32_t>(&held)) {
        sqlite3_bind_int(upsert, 3, *i);
    } else if (const auto* f = std::get_if<float>(&held)) {
        sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
    } else {
        const auto& text = std::get<std::string>(held);
        sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int step = sqlite3_step(upsert);
    StoreResult result =
        step == SQLITE_DONE ? StoreResult{} : Fail("write '" + std::string(key) + "'");
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return result;
}

StoreResult KeyValueStore::PersistDelete(std::string_view key) {
    sqlite3_bind_text(erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int step = sqlite3_step(erase);
    StoreResult result =
        step == SQLITE_DONE ? StoreResult{} : Fail("delete '" + std::string(key) + "'");
    sqlite3_reset(erase);
    sqlite3_clear_bindings(erase);
    return result;
}

StoreResult KeyValueStore::RetryUnsaved() {
    if (!db) return {};
    if (unsavedDeleteAll) {
        if (sqlite3_exec(db, "DELETE FROM prefs;", nullptr, nullptr, nullptr) != SQLITE_OK)
            return Fail("delete all keys");
        unsavedDeleteAll = false;
        // Values written since the failed clear are in memory only: write them all.
        for (const auto& [key, value] : values) unsaved.insert(key);
    }
    StoreResult first;
    for (auto it = unsaved.begin(); it != unsaved.end();) {
        const auto held = values.find(*it);
        StoreResult r = held == values.end() ? PersistDelete(*it) : Persist(*it, held->second);
        if (r) {
            it = unsaved.erase(it);
        } else {
            if (first) first = r;
            ++it;
        }
    }
    return first;
}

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

std::string KeyValueStore::Describe(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) return {};
    if (const auto* i = std::get_if<std::int32_t>(value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(value)) return std::to_string(*f);
    return "'" + std::get<std::string>(*value) + "'";
}

StoreResult KeyValueStore::Delete(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return {};
    values.erase(it);
    if (!db) return {};
    StoreResult result = PersistDelete(key);
    if (result) unsaved.erase(std::string(key));
    else unsaved.emplace(key);
    return result;
}

StoreResult KeyValueStore::DeleteAll() {
    values.clear();
    unsaved.clear();
    if (!db) return {};
    if (sqlite3_exec(db, "DELETE FROM prefs;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        unsavedDeleteAll = true;
        return Fail("delete all keys");
    }
    unsavedDeleteAll = false;
    return {};
}

}  // namespace engine
