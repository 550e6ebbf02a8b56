#include "store/Prefs.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/DataDir.h"

namespace engine {

namespace {

std::unique_ptr<KeyValueStore> store;
// Set while writes fail, so a full disk logs once rather than on every setter.
bool writesFailing = false;

void LogError(const std::string& message) {
    std::fprintf(stderr, "[Prefs] error: %s\n", message.c_str());
}

void UseFallback(const std::string& error) {
    LogError(error + " -- settings will not be saved this run");
    store = KeyValueStore::OpenInMemory();
}

KeyValueStore& Store() {
    if (!store) (void)Prefs::OpenDefault();  // Failure is logged and leaves the fallback.
    return *store;
}

void Check(StoreResult result) {
    if (result.Ok()) {
        writesFailing = false;
    } else if (!writesFailing) {
        writesFailing = true;
        LogError(result.error);
    }
}

}  // namespace

StoreResult Prefs::Open(const std::filesystem::path& path) {
    store.reset();
    writesFailing = false;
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
}

std::filesystem::path Prefs::DefaultPath() {
    const DataDirResult dir = DataDir::Resolve();
    return dir ? dir.path / "prefs.sqlite" : std::filesystem::path{};
}

bool Prefs::IsPersistent() {
    return store && store->IsPersistent();
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def) {
    return Store().GetInt(key, def);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Check(Store().SetInt(key, value));
}

float Prefs::GetFloat(std::string_view key, float def) {
    return Store().GetFloat(key, def);
}

void Prefs::SetFloat(std::string_view key, float value) {
    Check(Store().SetFloat(key, value));
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    return Store().GetString(key, def);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Check(Store().SetString(key, value));
}

bool Prefs::HasKey(std::string_view key) {
    return Store().Has(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Check(Store().Delete(key));
}

void Prefs::DeleteAll() {
    Check(Store().DeleteAll());
}

}  // namespace engine
