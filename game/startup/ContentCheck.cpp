#include "game/startup/ContentCheck.h"

#include <chrono>
#include <set>
#include <sstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "game/audio_fx/EffectsData.h"
#include "game/audio_fx/SoundsData.h"
#include "game/skins/SkinsData.h"
#include "game/startup/GameBoot.h"

namespace GameBoot {
namespace {

// Data assets that code loads by resource name: nothing in the scenes refers to them, so the
// scenes alone would not bring them in.
struct NamedResource {
    std::string_view name;
    std::string_view type;
};
constexpr NamedResource kNamedResources[] = {
    {SoundsData::kResource, SoundsData::kTypeName},
    {EffectsData::kResource, EffectsData::kTypeName},
    {SkinsData::kResource, SkinsData::kTypeName},
};

// A broken prefab that several places refer to is reported under each of them; its own lines
// are kept once.
class ErrorList {
public:
    explicit ErrorList(std::vector<std::string>& out) : out_(out) {}
    void Add(const std::string& error) {
        std::string kept;
        std::istringstream lines(error);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && seen_.insert(line).second)
                kept += (kept.empty() ? "" : "\n") + line;
        if (!kept.empty()) out_.push_back(std::move(kept));
    }

private:
    std::vector<std::string>& out_;
    std::set<std::string> seen_;
};

}  // namespace

std::string ContentReport::Text() const {
    std::string s;
    for (const std::string& e : errors) s += e + "\n";
    return s;
}

ContentReport CheckContent(engine::Engine& engine, std::string_view levelFile) {
    ContentReport report = CheckContent(engine.Assets(), levelFile);
    // Every scene's physics world is built from these (the game's tuning included); a world
    // would not take them.
    if (auto valid = engine::physics::Validate(engine.PhysicsSettings().world); !valid)
        report.errors.push_back(valid.error());
    return report;
}

ContentReport CheckContent(engine::AssetDatabase& db, std::string_view levelFile) {
    const auto start = std::chrono::steady_clock::now();
    ContentReport report;
    ErrorList errors(report.errors);
    for (const std::string& e : db.IndexErrors()) errors.Add(e);
    for (const char* scene : kSceneFiles) {
        ++report.scenes;
        if (auto built = db.CheckScene(scene); !built) errors.Add(built.error());
    }
    for (const NamedResource& r : kNamedResources) {
        auto loaded = db.Data(r.name);
        if (!loaded)
            errors.Add(loaded.error());
        else if (loaded.value()->TypeName() != r.type)
            errors.Add(db.PathOf(r.name) + ": /type: expected " + std::string(r.type) +
                       " (the game loads '" + std::string(r.name) + "' as its " +
                       std::string(r.type) + "), got " + std::string(loaded.value()->TypeName()));
    }
    // A name that is not there at all is the caller's to report (a mistyped flag, not content).
    if (!levelFile.empty() && !db.PathOf(levelFile).empty())
        if (auto level = db.Prefab(levelFile); !level) errors.Add(level.error());
    report.assets = db.LoadedCount();
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return report;
}

}  // namespace GameBoot
