/*
 * Carries creations between the store and the outside: files in the exports and imports folders,
 * files given by path, and links. Each operation finds the data directory, lets a CreationStore do
 * the checking and writing, and returns a sentence for the player, so a failure is text and not an
 * exception or a code. Where a caller must tell success from refusal, an optional flag says so. An
 * imported link also opens in the sandbox, at once if one is ready and otherwise through OpenWith.
 */
#include "game/sandbox/SandboxShare.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/scene/Scene.h"
#include "game/sandbox/SandboxAnalytics.h"
#include "game/sandbox/SandboxCatalogue.h"
#include "game/sandbox/SandboxCreation.h"
#include "game/sandbox/SandboxHud.h"
#include "game/sandbox/SandboxLink.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxWorld.h"

namespace fs = std::filesystem;

namespace Sandbox {

namespace {

// At most this many waiting files are looked at per press: a folder of thousands is not read
// in one frame.
constexpr size_t kMaxWaitingFiles = 20;

// A path as the player may see it: printable, not endless.
std::string Shown(const fs::path& path) {
    // Control bytes become '?', while bytes from 0x80 up stay, so UTF-8 names survive. The end is
    // kept because the file name is there: a path of 130 bytes loses its first 13 and shows "..."
    // plus the last 117, 120 in all.
    std::string s = path.string();
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s.size() > 120 ? "..." + s.substr(s.size() - 117) : s;
}

}  // namespace

fs::path ExportFolder(const fs::path& dataDir) {
    return dataDir / "exports";
}

fs::path ImportFolder(const fs::path& dataDir) {
    return dataDir / "imports";
}

// The log line is written even when the active scene has no sandbox HUD; the list is refreshed
// because the message may follow an import that added a creation.
void Tell(engine::Engine& engine, const std::string& message) {
    engine::Log::Info("sandbox: " + message);
    if (SandboxHud* hud = engine.Scenes().Active().FindObjectOfType<SandboxHud>()) {
        hud->Say(message);
        hud->ListChanged();
    }
}

std::string ExportCreation(const std::string& name, fs::path* written) {
    const engine::Result<fs::path> dir = engine::DataDir::Ensure();
    if (!dir) return "Not exported: " + dir.error();
    const fs::path to = ExportFolder(dir.value()) / (name + ".json");
    // The store refuses a name that is no plain file name before anything is written.
    if (const std::string e = CreationStore(dir.value()).Export(name, to); !e.empty())
        return "Not exported: " + e;
    ReportShared("export");
    // Set only on success; after a failure the caller's path is left as it was.
    if (written) *written = to;
    return "Exported to " + Shown(to);
}

std::string ImportCreationFile(engine::Engine& engine, const fs::path& path, bool* ok) {
    // Cleared first, so every early return below counts as a refusal without having to say so.
    if (ok) *ok = false;
    const engine::Result<fs::path> dir = engine::DataDir::Ensure();
    if (!dir) return "Not imported: " + dir.error();
    std::string saved;
    const std::string e =
        CreationStore(dir.value())
            .Import(path, BuildCatalogue(engine.Assets()), engine.Assets(), &saved);
    const std::string file = Shown(path.filename());
    if (!e.empty()) return "Not imported: " + file + ": " + e;
    ReportShared("import");
    if (ok) *ok = true;
    return "Imported " + file + " as " + saved;
}

std::string ImportCreationLink(engine::Engine& engine, std::string_view fragment, bool* ok) {
    if (ok) *ok = false;
    // Decoded before the data directory is asked for, so a bad link is turned away without
    // touching the disk.
    const engine::Result<std::string> text = CreationFromFragment(fragment);
    if (!text) return "Not imported: the link: " + text.error();
    const engine::Result<fs::path> dir = engine::DataDir::Ensure();
    if (!dir) return "Not imported: " + dir.error();
    CreationStore store(dir.value());
    const std::vector<SandboxEntry> catalogue = BuildCatalogue(engine.Assets());
    std::string saved;
    if (const std::string e = store.ImportText(text.value(), catalogue, engine.Assets(), &saved);
        !e.empty())
        return "Not imported: the link: " + e;
    ReportShared("link import");
    if (ok) *ok = true;
    // Straight into the sandbox, over the build there (one undo away).
    SandboxState state;
    std::string title;
    const std::string message = "Imported the link as " + saved;
    // Read back under the name the store gave it, so the sandbox shows what was really saved. If
    // this read fails the message still holds, as the import itself is done.
    if (store.Load(saved, catalogue, engine.Assets(), state, title).empty()) {
        SandboxWorld* w = Current(engine);
        // Only an editing world that has started takes the build directly. In the other cases (no
        // sandbox, a creation being played, a world not yet started) OpenWith keeps the build and
        // the message until a level is there to replace.
        if (w && w->editing && w->Started())
            w->Load(state);
        else
            OpenWith(engine, state, message);
    }
    return message;
}

std::string ShareCreation(engine::Engine& engine, const std::string& name) {
    const LinkSharer& share = GetLinkSharer();
    // An empty std::function tests false, which is the state until the app sets a sharer.
    if (!share) return "Sharing a link needs the browser";
    const engine::Result<fs::path> dir = engine::DataDir::Resolve();
    if (!dir) return "Not shared: " + dir.error();
    // Read back under the import's limits and written anew: the link carries what a link
    // import accepts, whatever the file on disk holds.
    const std::vector<SandboxEntry> catalogue = BuildCatalogue(engine.Assets());
    SandboxState state;
    std::string title;
    if (const std::string e =
            CreationStore(dir.value()).Load(name, catalogue, engine.Assets(), state, title);
        !e.empty())
        return "Not shared: " + e;
    ReportShared("link");
    // The sharer's own answer is what the player reads, since only it knows how the link was
    // offered.
    return share(LinkFragment(LevelJson(state, title, catalogue)), title);
}

std::string ImportWaitingFiles(engine::Engine& engine) {
    const engine::Result<fs::path> dir = engine::DataDir::Ensure();
    if (!dir) return "Not imported: " + dir.error();
    const fs::path folder = ImportFolder(dir.value());
    std::error_code ec;
    // A failure here is not reported by itself: the iterator then cannot open the folder, the loop
    // does not run, and the answer is that nothing waits.
    fs::create_directories(folder, ec);
    std::vector<fs::path> waiting;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Files only: not the "imported" folder, not a link to somewhere else on the disk.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        waiting.push_back(it->path());
    }
    if (waiting.empty()) return "Nothing to import: put creation files in " + Shown(folder);
    // Directory order is unspecified, so sorting comes before the cut to make the choice
    // predictable. Of 25 waiting files the first 20 by path are handled, and the other five stay
    // for a later press.
    std::sort(waiting.begin(), waiting.end());
    if (waiting.size() > kMaxWaitingFiles) waiting.resize(kMaxWaitingFiles);
    int imported = 0;
    std::string last, refusal;
    for (const fs::path& file : waiting) {
        bool ok = false;
        last = ImportCreationFile(engine, file, &ok);
        if (!ok) {
            engine::Log::Warning("sandbox: " + last);
            // Only the first refusal is kept for the player, to keep the message short; the log
            // gets each one.
            if (refusal.empty()) refusal = last;
            continue;
        }
        ++imported;
        // Out of the way, so the next press does not bring it in again; never deleted.
        const fs::path done = folder / "imported";
        fs::create_directories(done, ec);
        fs::rename(file, done / file.filename(), ec);
        if (ec)
            engine::Log::Warning("sandbox: " + Shown(file) +
                                 " stays in the imports folder: " + ec.message());
    }
    // Counted among the files looked at, not those left by the cut. With three files and one
    // refused the player reads "Imported 2 of 3 files; 1 refused." and then that file's reason.
    const int refused = static_cast<int>(waiting.size()) - imported;
    // A single file needs no totals: its own message already names it and says how it went.
    if (waiting.size() == 1) return last;
    std::string message =
        "Imported " + std::to_string(imported) + " of " + std::to_string(waiting.size()) + " files";
    if (refused > 0) message += "; " + std::to_string(refused) + " refused. " + refusal;
    return message;
}

}  // namespace Sandbox
