// Feeds arbitrary bytes to the asset loader as a prefab document: it must return a result (a
// prefab or errors naming the file) and never crash, throw or recurse without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
engine::Engine& FuzzEngine() {
    static engine::Engine* engine = [] {
        engine::Log::SetEnabled(false);
        return new engine::Engine();
    }();
    return *engine;
}

const std::string& EmptyAssets() {
    static const std::string root = [] {
        auto dir = std::filesystem::temp_directory_path() / "ragdoll-fuzz-assets";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = engine::ParseJsonText(text, "fuzz.json");
    if (!parsed && parsed.error().rfind("fuzz.json", 0) != 0)
        std::abort();  // every error names its file
    engine::AssetDatabase db(EmptyAssets());
    auto prefab = db.PrefabFromText(text, "fuzz.json");
    if (!prefab && prefab.error().find("fuzz.json") == std::string::npos) std::abort();
    return 0;
}
