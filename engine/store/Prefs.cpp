#include "engine/store/Prefs.h"

#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"

namespace engine {

namespace {

// Null until first use and again after Close. Code that must not open a file tests it for null
// instead of calling Store().
std::unique_ptr<KeyValueStore> store;
// Set while writes fail, so a full disk logs once rather than on every setter.
bool writesFailing = false;

// Through the engine log, so the lines also reach its captures (the desktop's log file); straight
// to stderr when the log is off, since a store problem is never only a diagnostic.
void LogLine(LogLevel level, const std::string& message) {
    if (Log::Enabled()) {
        Log::Write(level, "[Prefs] " + message);
    } else {
        std::fprintf(stderr, "[Prefs] %s%s\n", level == LogLevel::Error ? "error: " : "",
                     message.c_str());
    }
}

void LogError(const std::string& message) {
    LogLine(LogLevel::Error, message);
}

// Why the store is in memory only (empty while a file is open), and the writes made since.
std::string fallbackReason;
// Counts write calls, not keys: setting one key twice adds 2, and deletes count too.
std::size_t fallbackWrites = 0;

// The error must not be empty, because a non-empty fallbackReason is what marks the fallback as
// active.
void UseFallback(const std::string& error) {
    LogError(error + " -- settings will not be saved this run");
    store = KeyValueStore::OpenInMemory();
    fallbackReason = error;
    fallbackWrites = 0;
}

// The dereference holds even when opening fails, since each failure path installs the in-memory
// store first.
KeyValueStore& Store() {
    if (!store) (void)Prefs::OpenDefault();  // Failure is logged and leaves the fallback.
    return *store;
}

std::string lastError;
// Keys already reported as holding another type or a value out of range, so each is reported
// once per run.
std::set<std::string, std::less<>> reportedTypes;
// What the player should be told about the store, for the front ends to show.
std::string notice;

const char* TypeName(ValueType t) {
    switch (t) {
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::Text:
            return "text";
        case ValueType::Other:
            return "value";
    }
    return "value";
}

// "the text 'abc'", "the blob x'00ff' (2 bytes)", "NULL", for messages about what a key holds.
std::string Holding(const KeyValueStore& s, std::string_view key) {
    const std::string kind = s.KindOf(key);
    if (kind == "null") return "NULL";
    if (kind == "untyped" || kind.rfind("type", 0) == 0)
        return "a value of unknown type (" + kind + ") " + s.Describe(key);
    return "the " + kind + " " + s.Describe(key);
}

// The first of "<key>#<kind>", "<key>#<kind>-2", ... that is free, so no earlier copy is lost.
std::string KeptKey(const KeyValueStore& s, std::string_view key, const std::string& kind) {
    const std::string base = std::string(key) + "#" + kind;
    std::string kept = base;
    for (int n = 2; s.Has(kept); ++n) kept = base + "-" + std::to_string(n);
    return kept;
}

void ReportRecovery(const StoreRecovery& r, const std::filesystem::path& path) {
    LogError("the store '" + path.string() + "' was damaged (" + r.cause + "); it is kept as '" +
             r.damagedCopy.string() + "' and the game goes on with a fresh store holding the " +
             std::to_string(r.salvaged) + " values that could still be read");
    // Short enough for the notice bar of a phone-sized window.
    notice = "Save was damaged: " + std::to_string(r.salvaged) + " values recovered";
}

void Check(Result<void> result) {
    KeyValueStore& s = *store;
    if (!fallbackReason.empty()) {
        ++fallbackWrites;
        return;
    }
    if (result.ok() && s.UnsavedCount() == 0) {
        if (writesFailing)
            LogLine(LogLevel::Info, "writes reach the disk again; everything is saved");
        writesFailing = false;
        lastError.clear();
        return;
    }
    if (!result.ok()) lastError = result.error();
    if (!writesFailing) {
        writesFailing = true;
        LogError(lastError + " -- the game keeps the value and tries again on the next save");
    }
}

// Reports a read of `key` as `wanted` when it holds another type; the stored value stays.
void CheckRead(std::string_view key, ValueType wanted, const std::string& fallback) {
    KeyValueStore& s = Store();
    const auto held = s.TypeOf(key);
    if (!held || *held == wanted || reportedTypes.count(key)) return;
    reportedTypes.emplace(key);
    LogError("'" + std::string(key) + "' holds " + Holding(s, key) + ", not " +
             (wanted == ValueType::Int ? "an " : "a ") + TypeName(wanted) + "; the game uses " +
             fallback + " and keeps the stored value");
}

// Before a write of `key` as `wanted`: a value of another type is kept under its own key.
void KeepOtherType(std::string_view key, ValueType wanted) {
    KeyValueStore& s = Store();
    (void)s.RetryUnsaved();
    const auto held = s.TypeOf(key);
    if (!held || *held == wanted) return;
    const std::string kept = KeptKey(s, key, s.KindOf(key));
    Result<void> r = s.Copy(key, kept);
    LogError("'" + std::string(key) + "' held " + Holding(s, key) + "; it is kept as '" + kept +
             "' and '" + std::string(key) + "' now holds " +
             (wanted == ValueType::Int ? "an " : "a ") + TypeName(wanted));
    Check(std::move(r));
}

}  // namespace

Result<void> Prefs::Open(const std::filesystem::path& path) {
    store.reset();
    writesFailing = false;
    lastError.clear();
    reportedTypes.clear();
    fallbackReason.clear();
    fallbackWrites = 0;
    notice.clear();
    Result<OpenedStore> opened = KeyValueStore::Open(path);
    if (!opened) {
        UseFallback(opened.error());
        return Result<void>::Fail(opened.error());
    }
    store = std::move(opened.value().store);
    if (opened.value().recovered) ReportRecovery(*opened.value().recovered, path);
    return Result<void>::Ok();
}

Result<void> Prefs::OpenDefault() {
    const Result<std::filesystem::path> dir = DataDir::Ensure();
    if (!dir) {
        store.reset();
        writesFailing = false;
        notice.clear();
        UseFallback(dir.error());
        return Result<void>::Fail(dir.error());
    }
    return Open(dir.value() / "prefs.sqlite");
}

void Prefs::Close() {
    store.reset();
    writesFailing = false;
    lastError.clear();
    reportedTypes.clear();
    fallbackReason.clear();
    fallbackWrites = 0;
    notice.clear();
}

const std::string& Prefs::Notice() {
    return notice;
}

std::filesystem::path Prefs::DefaultPath() {
    const Result<std::filesystem::path> dir = DataDir::Resolve();
    return dir ? dir.value() / "prefs.sqlite" : std::filesystem::path{};
}

bool Prefs::IsPersistent() {
    return store && store->IsPersistent();
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def) {
    // std::to_string prints floats with six decimals, so a float default of 0.5 is logged as
    // 0.500000; here the int prints as is.
    CheckRead(key, ValueType::Int, std::to_string(def));
    return Store().GetInt(key, def);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def, std::int32_t min,
                           std::int32_t max) {
    const std::int32_t value = GetInt(key, def);
    if (value >= min && value <= max) return value;
    if (!reportedTypes.count(key)) {
        reportedTypes.emplace(key);
        LogError("'" + std::string(key) + "' holds " + std::to_string(value) + ", outside " +
                 std::to_string(min) + " to " + std::to_string(max) + "; the game uses " +
                 std::to_string(def) + " and keeps the stored value");
    }
    return def;
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    KeepOtherType(key, ValueType::Int);
    Check(Store().SetInt(key, value));
}

float Prefs::GetFloat(std::string_view key, float def) {
    CheckRead(key, ValueType::Float, std::to_string(def));
    return Store().GetFloat(key, def);
}

void Prefs::SetFloat(std::string_view key, float value) {
    KeepOtherType(key, ValueType::Float);
    Check(Store().SetFloat(key, value));
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    CheckRead(key, ValueType::Text, "'" + std::string(def) + "'");
    return Store().GetString(key, def);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    KeepOtherType(key, ValueType::Text);
    Check(Store().SetString(key, value));
}

bool Prefs::HasKey(std::string_view key) {
    return Store().Has(key);
}

void Prefs::DeleteKey(std::string_view key) {
    (void)Store().RetryUnsaved();
    Check(Store().Delete(key));
}

void Prefs::DeleteAll() {
    Check(Store().DeleteAll());
}

std::size_t Prefs::UnsavedCount() {
    // Before first use this gives 0 without opening anything.
    if (!fallbackReason.empty()) return fallbackWrites;
    return store ? store->UnsavedCount() : 0;
}

std::string Prefs::UnsavedReason() {
    // Stays empty in the fallback until something has been written, as nothing has been lost yet.
    if (!fallbackReason.empty()) return fallbackWrites > 0 ? fallbackReason : std::string();
    return UnsavedCount() > 0 ? lastError : std::string();
}

void Prefs::RetryUnsaved() {
    if (!store || store->UnsavedCount() == 0) return;
    Check(store->RetryUnsaved());
}

}  // namespace engine
