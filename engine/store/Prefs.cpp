#include "engine/store/Prefs.h"

#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "engine/platform/DataDir.h"

namespace engine {

namespace {

std::unique_ptr<KeyValueStore> store;
// Set while writes fail, so a full disk logs once rather than on every setter.
bool writesFailing = false;

void LogError(const std::string& message) {
    std::fprintf(stderr, "[Prefs] error: %s\n", message.c_str());
}

// Why the store is in memory only (empty while a file is open), and the writes made since.
std::string fallbackReason;
std::size_t fallbackWrites = 0;

void UseFallback(const std::string& error) {
    LogError(error + " -- settings will not be saved this run");
    store = KeyValueStore::OpenInMemory();
    fallbackReason = error;
    fallbackWrites = 0;
}

KeyValueStore& Store() {
    if (!store) (void)Prefs::OpenDefault();  // Failure is logged and leaves the fallback.
    return *store;
}

std::string lastError;
// Keys already reported as holding another type, so each is reported once per run.
std::set<std::string, std::less<>> reportedTypes;

const char* TypeName(ValueType t) {
    switch (t) {
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::Text: return "text";
    }
    return "value";
}

void Check(StoreResult result) {
    KeyValueStore& s = *store;
    if (!fallbackReason.empty()) {
        ++fallbackWrites;
        return;
    }
    if (result.Ok() && s.UnsavedCount() == 0) {
        if (writesFailing) std::fprintf(stderr, "[Prefs] writes reach the disk again; everything is saved\n");
        writesFailing = false;
        lastError.clear();
        return;
    }
    if (!result.Ok()) lastError = result.error;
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
    LogError("'" + std::string(key) + "' holds the " + TypeName(*held) + " " + s.Describe(key) + ", not " +
             (wanted == ValueType::Int ? "an " : "a ") + TypeName(wanted) + "; the game uses " + fallback + " and keeps the stored value");
}

// Before a write of `key` as `wanted`: a value of another type is kept under its own key.
void KeepOtherType(std::string_view key, ValueType wanted) {
    KeyValueStore& s = Store();
    (void)s.RetryUnsaved();
    const auto held = s.TypeOf(key);
    if (!held || *held == wanted) return;
    const std::string kept = std::string(key) + "#" + TypeName(*held);
    StoreResult r;
    switch (*held) {
        case ValueType::Int: r = s.SetInt(kept, s.GetInt(key)); break;
        case ValueType::Float: r = s.SetFloat(kept, s.GetFloat(key)); break;
        case ValueType::Text: r = s.SetString(kept, s.GetString(key)); break;
    }
    LogError("'" + std::string(key) + "' held the " + TypeName(*held) + " " + s.Describe(key) + "; it is kept as '" +
             kept + "' and '" + std::string(key) + "' now holds a " + TypeName(wanted));
    Check(std::move(r));
}

}  // namespace

StoreResult Prefs::Open(const std::filesystem::path& path) {
    store.reset();
    writesFailing = false;
    lastError.clear();
    reportedTypes.clear();
    fallbackReason.clear();
    fallbackWrites = 0;
    StoreOpenResult opened = KeyValueStore::Open(path);
    if (!opened) {
        UseFallback(opened.error);
        return StoreResult{std::move(opened.error)};
    }
    store = std::move(opened.store);
    return {};
}

StoreResult Prefs::OpenDefault() {
    const DataDirResult dir = DataDir::Ensure();
    if (!dir) {
        store.reset();
        writesFailing = false;
        UseFallback(dir.error);
        return StoreResult{dir.error};
    }
    return Open(dir.path / "prefs.sqlite");
}

void Prefs::Close() {
    store.reset();
    writesFailing = false;
    lastError.clear();
    reportedTypes.clear();
    fallbackReason.clear();
    fallbackWrites = 0;
}

std::filesystem::path Prefs::DefaultPath() {
    const DataDirResult dir = DataDir::Resolve();
    return dir ? dir.path / "prefs.sqlite" : std::filesystem::path{};
}

bool Prefs::IsPersistent() {
    return store && store->IsPersistent();
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def) {
    CheckRead(key, ValueType::Int, std::to_string(def));
    return Store().GetInt(key, def);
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
    if (!fallbackReason.empty()) return fallbackWrites;
    return store ? store->UnsavedCount() : 0;
}

std::string Prefs::UnsavedReason() {
    if (!fallbackReason.empty()) return fallbackWrites > 0 ? fallbackReason : std::string();
    return UnsavedCount() > 0 ? lastError : std::string();
}

void Prefs::RetryUnsaved() {
    if (!store || store->UnsavedCount() == 0) return;
    Check(store->RetryUnsaved());
}

}  // namespace engine
