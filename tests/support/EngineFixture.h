#pragma once
// A fresh engine per test, an empty active scene, quiet log, and frame stepping on the
// virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        engine::Log::SetConsole(false);
        engine_ = std::make_unique<engine::Engine>();
    }
    ~EngineFixture() override {
        engine_.reset();
        engine::Log::SetConsole(true);
    }

    engine::Engine& GetEngine() { return *engine_; }
    /// Destroys the engine (and every scene) now; derived fixtures call it before their own
    /// members go, when components write into them on the way out.
    void ShutDown() { engine_.reset(); }
    engine::Scene& ActiveScene() { return engine_->Scenes().Active(); }
    engine::SceneObject* Create(std::string name = "Object", engine::Transform* parent = nullptr) {
        return ActiveScene().CreateObject(std::move(name), parent);
    }
    /// Runs `n` frames of `dt` seconds each.
    void Frames(int n, double dt = 1.0 / 60.0) { engine_->StepFrames(n, dt); }

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
