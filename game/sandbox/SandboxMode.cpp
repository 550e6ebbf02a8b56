/*
 * Swaps the level running in the game scene for a sandbox level, either to edit or to play a
 * creation, and keeps the edited build on disk. The ways in all end in OpenState, which writes the
 * state as level text, makes a prefab of it, removes the old levels and clones the prefab under
 * the level manager. Small components supply the timing: one opens at its next Update, one waits
 * in the persistent scene until a level is there to replace, and one saves at intervals and when
 * disabled. Import and export for a run started with file arguments are handled here too.
 */
#include "game/sandbox/SandboxMode.h"

#include <cstdio>
#include <optional>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDir.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/sandbox/SandboxAnalytics.h"
#include "game/sandbox/SandboxCatalogue.h"
#include "game/sandbox/SandboxCreation.h"
#include "game/sandbox/SandboxWorld.h"

REGISTER_COMPONENT(SandboxAutosave);
REGISTER_COMPONENT(SandboxOpener);
REGISTER_COMPONENT(SandboxButton);
REGISTER_COMPONENT(SandboxReturn);

void SandboxButton::Reflect(engine::Reflector<SandboxButton>& r) {
    r.Method("Open", &SandboxButton::Open);
}

void SandboxButton::Open() {
    std::string error;
    if (!Sandbox::Open(engine::Engine::Current(), error)) engine::Log::Warning("sandbox: " + error);
}

// Goes after one try whether or not the opening worked, so a failure is logged once rather than
// every frame.
void SandboxOpener::Update() {
    std::string error;
    if (!Sandbox::Open(engine::Engine::Current(), error)) engine::Log::Warning("sandbox: " + error);
    engine::Destroy(Owner());
}

void SandboxReturn::Update() {
    // Until then the scene is the one being left (its level gone, or the creation still in it).
    engine::Engine& engine = engine::Engine::Current();
    // Tried again each frame until all three hold: a level manager, a level it has loaded, and no
    // sandbox in the scene.
    LevelManager* manager = engine.Scenes().Active().FindObjectOfType<LevelManager>();
    if (!manager || !manager->CurrentLevelInstance() || Sandbox::Current(engine)) return;
    std::string error;
    if (SandboxWorld* world =
            Sandbox::OpenState(engine, Sandbox::AutosavedBuild(engine), true, error)) {
        // The world opens with the autosaved build, and the played one is only handed over here,
        // to be loaded once the world has started.
        world->loadAfterStart = played;
        world->greeting = message;
    } else
        engine::Log::Warning("sandbox: " + error);
    engine::Destroy(Owner());
}

namespace {

std::string DataFolder(const std::string& folder) {
    if (!folder.empty()) return folder;
    engine::Result<std::filesystem::path> dir = engine::DataDir::Ensure();
    return dir ? dir.value().string() : std::string();
}

}  // namespace

// Compares the build as text with what was last written, under a fixed title, so only a change in
// the build leads to a write. Does nothing for a creation being played, which must not replace the
// player's autosave.
std::string SandboxAutosave::SaveNow() {
    SandboxWorld* world = GetComponent<SandboxWorld>();
    if (!world || !world->editing) return {};
    const std::string root = DataFolder(folder);
    if (root.empty()) return error_ = "no data directory for the autosave";
    const SandboxState state = world->Capture();
    const std::string text = Sandbox::LevelJson(state, "Autosave", world->Catalogue());
    if (text == written_) return {};
    // written_ moves on only after a write that worked, so a failed one is tried again at the next
    // interval even if the build has not changed.
    error_ = Sandbox::CreationStore(root).Autosave(state, world->Catalogue());
    if (error_.empty())
        written_ = text;
    else
        engine::Log::Warning("sandbox autosave: " + error_);
    return error_;
}

void SandboxAutosave::Update() {
    const double now = engine::Time::RealNow();
    // Zero marks the first Update, which only starts the clock. With a first Update at 12.0 the
    // save falls due at 17.0; if the frame comes at 17.3, the next is due at 22.3, since the
    // interval counts from the save.
    if (next_ == 0) next_ = now + kSeconds;
    if (now < next_) return;
    next_ = now + kSeconds;
    SaveNow();
}

// Catches the changes made since the last interval, which would otherwise be lost when the sandbox
// goes.
void SandboxAutosave::OnDisable() {
    SaveNow();
}

namespace Sandbox {

// The import runs first, so one call can export what it has just brought in; a failed import
// returns before the export is tried.
std::string ShareFiles(engine::Engine& engine, const std::string& importFile,
                       const std::string& exportSpec) {
    auto dir = engine::DataDir::Ensure();
    if (!dir) return "no data directory for the creations: " + dir.error();
    CreationStore store(dir.value());
    if (!importFile.empty()) {
        std::string saved;
        const std::string e =
            store.Import(importFile, BuildCatalogue(engine.Assets()), engine.Assets(), &saved);
        if (!e.empty()) return "creation " + importFile + " not imported: " + e;
        ReportShared("import");
        std::printf("sandbox: imported %s as %s\n", importFile.c_str(), saved.c_str());
    }
    if (!exportSpec.empty()) {
        // Split at the first '=': "castle=out.json" exports castle to out.json. A file path may
        // hold further '=' signs, a creation's name may not.
        const size_t eq = exportSpec.find('=');
        const std::string name = exportSpec.substr(0, eq), file = exportSpec.substr(eq + 1);
        if (const std::string e = store.Export(name, file); !e.empty())
            return "creation " + name + " not exported: " + e;
        ReportShared("export");
        std::printf("sandbox: exported %s to %s\n", name.c_str(), file.c_str());
    }
    return {};
}

void OpenSoon(engine::Engine& engine) {
    engine.Scenes().Active().CreateObject("SandboxOpener")->AddComponent<SandboxOpener>();
}

SandboxWorld* Current(engine::Engine& engine) {
    return engine.Scenes().Active().FindObjectOfType<SandboxWorld>();
}

// Everything that can be checked on the state and its prefab is checked before the old levels are
// removed, so those failures leave the running level as it was.
SandboxWorld* OpenState(engine::Engine& engine, const SandboxState& state, bool editing,
                        std::string& error) {
    engine::Scene& scene = engine.Scenes().Active();
    LevelManager* manager = scene.FindObjectOfType<LevelManager>(true);
    if (!manager) {
        error = "the game scene has no level manager";
        return nullptr;
    }
    const std::vector<SandboxEntry> catalogue = BuildCatalogue(engine.Assets());
    // Counts up for the whole run, so each opening registers its prefab under a name of its own.
    static int opened = 0;
    const std::string name = "sandbox-level-" + std::to_string(++opened);
    auto prefab = engine.Assets().PrefabFromText(
        LevelJson(state, editing ? "Sandbox" : "Creation", catalogue), name);
    if (!prefab.ok()) {
        error = "the sandbox level does not load: " + prefab.error();
        return nullptr;
    }
    // Only playing needs a Level component; an editing sandbox may load without one. The prefab is
    // dropped here because the usual drop after cloning is not reached.
    if (!editing && !prefab.value()->GetComponent<Level>()) {
        error = "a creation needs a level";
        engine.Assets().DropPrefab(name);
        return nullptr;
    }
    // The level played now and any earlier sandbox go before the new one is built: two levels
    // would both count deaths and both set the gravity.
    for (Level* level : scene.FindObjectsOfType<Level>()) {
        // Switched off as well as destroyed, so the old level is already inactive when the clone
        // is made, whenever Destroy does its work.
        level->Owner()->SetActive(false);
        engine::Destroy(level->Owner());
    }
    engine::SceneObject* clone = engine::Instantiate(prefab.value(), &manager->GetTransform());
    engine.Assets().DropPrefab(name);
    clone->SetName(editing ? "Sandbox" : "Creation");
    SandboxWorld* world = clone->GetComponent<SandboxWorld>();
    if (!world) {
        error = "the sandbox level has no sandbox";
        return nullptr;
    }
    world->editing = editing;
    // Must sit on the same object as the SandboxWorld, which SaveNow looks up through
    // GetComponent. A played creation gets none.
    if (editing) clone->AddComponent<SandboxAutosave>();
    // The HUD's label names the mode, not the level that was being played.
    EventManager::DoFireLevelLoaded(editing ? "Sandbox" : "Creation");
    return world;
}

// A load that fails without a reason passes silently; only one that says why is logged. Without a
// data directory the result is a default state.
SandboxState AutosavedBuild(engine::Engine& engine) {
    SandboxState state;
    const engine::Result<std::filesystem::path> dir = engine::DataDir::Resolve();
    if (dir) {
        std::string why;
        const std::vector<SandboxEntry> catalogue = BuildCatalogue(engine.Assets());
        if (!CreationStore(dir.value()).LoadAutosave(catalogue, engine.Assets(), state, why) &&
            !why.empty())
            engine::Log::Warning("sandbox autosave not restored: " + why);
    }
    return state;
}

SandboxWorld* Open(engine::Engine& engine, std::string& error) {
    std::optional<SandboxState> played;
    // Taken as a copy before OpenState, which destroys the level that `now` belongs to.
    if (const SandboxWorld* now = Current(engine); now && !now->editing)
        played = now->PlayedBuild();
    SandboxWorld* world = OpenState(engine, AutosavedBuild(engine), true, error);
    if (world && played) world->loadAfterStart = std::move(played);
    return world;
}

// Only leaves a request; SandboxReturn::Update does the opening. It lives in the persistent scene
// to outlast the scene load, and an existing one is reused, so a second call before the opening
// replaces the first build and message instead of opening two sandboxes.
void OpenWith(engine::Engine& engine, const SandboxState& played, const std::string& message) {
    engine::Scene& kept = engine.Scenes().Persistent();
    SandboxReturn* back = kept.FindObjectOfType<SandboxReturn>();
    if (!back) back = kept.CreateObject("SandboxReturn")->AddComponent<SandboxReturn>();
    back->played = played;
    back->message = message;
}

}  // namespace Sandbox
