#pragma once
// A sandbox build on disk. A creation is a level template in the format of assets/levels/ (a
// Level, the sandbox's own component with the build's data, a ground, a camera and one prefab
// instance per placed object), so it loads through the same loader and plays as a level.
//
// A file from outside (an imported creation, and every file read back from disk) is never
// loaded as it is: it is read into a SandboxState under limits (size, nesting, object and joint
// counts, value types and ranges, catalogue entries only, asset names only from the asset
// folder) and the level is written anew from that state, then checked by the loader's own field
// checks. Anything refused gives one message saying why, and nothing else happens.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/sandbox/SandboxCatalogue.h"
#include "game/sandbox/SandboxState.h"

namespace engine {
class AssetDatabase;
}

namespace Sandbox {

inline constexpr size_t kMaxCreationBytes = 512 * 1024;
inline constexpr size_t kMaxCreationDepth = 12;
inline constexpr size_t kMaxObjects = 300;
inline constexpr size_t kMaxJoints = 300;
inline constexpr size_t kMaxTitle = 40;

/// The level template of `state`, titled `title`.
std::string LevelJson(const SandboxState& state, const std::string& title,
                      const std::vector<SandboxEntry>& catalogue);

/// Reads a creation's text into `state` (and its title). Empty on success, else why it was
/// refused.
std::string ParseCreation(const std::string& text, const std::vector<SandboxEntry>& catalogue,
                          engine::AssetDatabase& assets, SandboxState& state, std::string& title);

/// The loader's check of the level written from `state`: empty, or its errors.
std::string CheckLevel(const SandboxState& state, const std::string& title,
                       const std::vector<SandboxEntry>& catalogue, engine::AssetDatabase& assets);

/// Writes `text` to `path` through a temporary file beside it and a rename, so that a crash
/// leaves the old file or the new one, never half of one. Empty, or why it failed.
std::string WriteAtomically(const std::filesystem::path& path, const std::string& text);
/// The whole of a file, at most `limit` bytes; false (and `error`) when it cannot be read or
/// is larger.
bool ReadLimited(const std::filesystem::path& path, size_t limit, std::string& text,
                 std::string& error);

/// A top-down picture of the build (objects as dots coloured by group) as PNG bytes.
std::string Thumbnail(const SandboxState& state, const std::vector<SandboxEntry>& catalogue,
                      int size = 96);

struct CreationInfo {
    std::string name;  // file name without extension
    std::string title;
    std::filesystem::path file;
    std::filesystem::path thumbnail;
    std::filesystem::file_time_type saved;
};

/// The saved creations under the data directory.
class CreationStore {
public:
    /// `root`: the data directory (creations go in its "creations" folder).
    explicit CreationStore(std::filesystem::path root);

    std::filesystem::path Folder() const { return root_ / "creations"; }
    std::filesystem::path AutosavePath() const { return root_ / "sandbox_autosave.json"; }

    /// Saves `state` as `title` (a new name when one is taken, unless `replace`), with its
    /// thumbnail. Empty, or why not; `saved` gets the file name.
    std::string Save(const SandboxState& state, const std::string& title,
                     const std::vector<SandboxEntry>& catalogue, std::string* saved = nullptr,
                     bool replace = false);
    /// Every creation, newest first.
    std::vector<CreationInfo> List() const;
    /// Reads creation `name` into `state` under the import limits. Empty, or why not.
    std::string Load(const std::string& name, const std::vector<SandboxEntry>& catalogue,
                     engine::AssetDatabase& assets, SandboxState& state, std::string& title) const;
    /// Copies creation `name` to `to` (a file of the player's choosing).
    std::string Export(const std::string& name, const std::filesystem::path& to) const;
    /// Reads the file `from` as outside input and, when it passes, saves it as a creation.
    std::string Import(const std::filesystem::path& from,
                       const std::vector<SandboxEntry>& catalogue, engine::AssetDatabase& assets,
                       std::string* saved = nullptr);
    /// The same for a creation's text that came some other way (a link).
    std::string ImportText(const std::string& text, const std::vector<SandboxEntry>& catalogue,
                           engine::AssetDatabase& assets, std::string* saved = nullptr);
    std::string Remove(const std::string& name);

    /// The autosave, written atomically.
    std::string Autosave(const SandboxState& state, const std::vector<SandboxEntry>& catalogue);
    /// The autosaved build; false when there is none or it cannot be used (`error` says why).
    bool LoadAutosave(const std::vector<SandboxEntry>& catalogue, engine::AssetDatabase& assets,
                      SandboxState& state, std::string& error) const;

private:
    std::filesystem::path root_;
};

}  // namespace Sandbox
