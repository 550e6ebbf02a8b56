#pragma once
// Creations in and out of the game from the window: Export writes a saved creation into the
// exports folder beside the creations, Import brings in a file dropped on the window and the
// files waiting in the imports folder. Every file that comes in goes through the one checked
// import (CreationStore::Import): what it refuses is said, and nothing else happens.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace Sandbox {

/// `<data dir>/exports` and `<data dir>/imports`.
std::filesystem::path ExportFolder(const std::filesystem::path& dataDir);
std::filesystem::path ImportFolder(const std::filesystem::path& dataDir);

/// Writes the saved creation `name` to the exports folder as NAME.json. The message for the
/// player: where it went, or why not; `written` gets the path.
std::string ExportCreation(const std::string& name, std::filesystem::path* written = nullptr);

/// Imports the file at `path` (outside input: a file dropped on the window) as a creation. The
/// message for the player; `ok` says whether it was imported.
std::string ImportCreationFile(engine::Engine& engine, const std::filesystem::path& path,
                               bool* ok = nullptr);

/// Imports every file in the imports folder; each one imported moves into its "imported"
/// folder (refused ones stay where they are). The message for the player.
std::string ImportWaitingFiles(engine::Engine& engine);

/// Imports the creation a page address's fragment carries ("#c=...", see SandboxLink.h) and
/// opens the sandbox with it. The message for the player; `ok` as above.
std::string ImportCreationLink(engine::Engine& engine, std::string_view fragment,
                               bool* ok = nullptr);
/// Offers a link to the saved creation `name` through the app's sharer. The message.
std::string ShareCreation(engine::Engine& engine, const std::string& name);

/// Shows `message` on the sandbox's screen when it is open (and logs it either way), the load
/// screen brought up to date.
void Tell(engine::Engine& engine, const std::string& message);

}  // namespace Sandbox
