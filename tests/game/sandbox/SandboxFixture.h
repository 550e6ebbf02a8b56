#pragma once
// A game scene reduced to what the sandbox needs (a level manager to hang its level on), the
// sandbox opened for editing on it, and a folder of its own for saves and the autosave.
#include <filesystem>
#include <random>
#include <string>

#include "engine/physics/components/RigidBody.h"
#include "game/core/LevelManager.h"
#include "game/sandbox/SandboxCreation.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxWorld.h"
#include "tests/support/EngineFixture.h"

namespace sandbox_test {

class SandboxFixture : public testing_support::EngineFixture {
protected:
    SandboxFixture() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("sandbox-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        Create("Game")->AddComponent<LevelManager>();
    }
    ~SandboxFixture() override {
        ShutDown();  // the autosave on the way out writes into the folder
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    /// Opens `state` in the sandbox (or plays it) and runs its first frame.
    /// `paused`: the clock stopped before the first frame, so nothing has moved yet.
    SandboxWorld* OpenWorld(const SandboxState& state = {}, bool editing = true,
                            bool paused = false) {
        std::string error;
        SandboxWorld* w = Sandbox::OpenState(GetEngine(), state, editing, error);
        EXPECT_TRUE(w) << error;
        if (!w) return nullptr;
        if (auto* autosave = w->GetComponent<SandboxAutosave>())
            autosave->folder = folder_.string();
        if (paused) w->SetSpeed(0);
        Frames(1);
        return w;
    }

    Sandbox::CreationStore Store() const { return Sandbox::CreationStore(folder_); }
    const std::filesystem::path& Folder() const { return folder_; }

    static engine::RigidBody* Body(SandboxWorld& w, int id) {
        engine::SceneObject* o = w.ObjectOf(id);
        return o ? o->GetComponentInChildren<engine::RigidBody>() : nullptr;
    }

private:
    std::filesystem::path folder_;
};

}  // namespace sandbox_test
