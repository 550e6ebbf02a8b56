#pragma once
// Opening the sandbox in the running game scene: the level being played goes (its progress is
// untouched) and the free level comes in its place under the level manager, with the build the
// sandbox had when it was last left (its autosave), so nothing built is ever lost. The same
// path plays a creation as a level.
#include <string>

#include "engine/reflect/Reflect.h"
#include "game/sandbox/SandboxState.h"

class SandboxWorld;
namespace engine {
class Engine;
}

/// On the sandbox level: writes the build to the autosave every few seconds of real time when
/// it changed, and when the sandbox goes (the player leaves, the app quits).
class SandboxAutosave : public engine::Component {
    COMPONENT(SandboxAutosave)
public:
    static void Reflect(engine::Reflector<SandboxAutosave>&) {}
    static constexpr double kSeconds = 5;

    /// The data directory (empty: the engine's own, resolved when first written).
    std::string folder;

    /// Writes now when the build differs from what was written last; the error, or empty.
    std::string SaveNow();
    std::string LastError() const { return error_; }

    void Update() override;
    void OnDisable() override;

private:
    std::string written_;
    std::string error_;
    double next_ = 0;
};

/// Opens the sandbox at its first Update, once the game scene's own level has been loaded
/// (the level manager loads it in the first frame's Start), then goes.
class SandboxOpener : public engine::Component {
    COMPONENT(SandboxOpener)
public:
    static void Reflect(engine::Reflector<SandboxOpener>&) {}
    void Update() override;
};

/// Kept across scene loads (the one that ends a played creation): once the game scene has a
/// level of its own, opens the sandbox in its place with a build (the creation that was
/// played), then goes.
class SandboxReturn : public engine::Component {
    COMPONENT(SandboxReturn)
public:
    static void Reflect(engine::Reflector<SandboxReturn>&) {}
    /// Run-time: the build (the creation as it stood when play began).
    SandboxState played;
    std::string message;
    void Update() override;
};

/// The HUD's Sandbox button: its click opens the sandbox in place of the level.
class SandboxButton : public engine::Component {
    COMPONENT(SandboxButton)
public:
    static void Reflect(engine::Reflector<SandboxButton>& r);
    void Open();
};

namespace Sandbox {

/// Imports the creation file `importFile` (outside input) and exports the creation named in
/// `exportSpec` ("NAME=FILE"), either may be empty; prints what was done. Empty, or why not.
std::string ShareFiles(engine::Engine& engine, const std::string& importFile,
                       const std::string& exportSpec);

/// Opens the sandbox in the active game scene at its next frame (--sandbox).
void OpenSoon(engine::Engine& engine);

/// Opens the sandbox for editing with the autosaved build (none: an empty free level), and a
/// creation being played comes with it (as one undo step when it differs from that build).
/// Null (and `error`) when the game scene cannot take it.
SandboxWorld* Open(engine::Engine& engine, std::string& error);
/// As soon as the game scene has a level of its own (after the scene load that ends playing a
/// creation, or at start), the sandbox opens with `state` (one undo over the autosaved build
/// when it differs from it).
/// `message`: said on the sandbox's screen when it opens.
void OpenWith(engine::Engine& engine, const SandboxState& state, const std::string& message = {});
/// Opens `state`: for editing, or played as a level (`editing` false: the level completes when
/// its ragdolls are dead, no autosave).
SandboxWorld* OpenState(engine::Engine& engine, const SandboxState& state, bool editing,
                        std::string& error);
/// The autosaved build, or an empty one (a damaged autosave is logged).
SandboxState AutosavedBuild(engine::Engine& engine);
/// The sandbox level of the active scene, or null.
SandboxWorld* Current(engine::Engine& engine);

}  // namespace Sandbox
