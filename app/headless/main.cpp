// Headless runner: drives the game loop on a virtual clock without a window.
#include <cstdio>

#include "core/Engine.h"
#include "core/Log.h"

int main() {
    engine::Engine engine;
    engine.Scenes().AddBuildScene("Game", [](engine::Scene&) { return true; });
    engine.Scenes().LoadSceneNow(0);
    engine::Log::Info("headless: the game does not exist yet; running an empty game scene for 1 s");
    engine.Advance(1.0);
    std::printf("frames=%ld time=%.2f\n", engine::Time::FrameCount(), engine::Time::Now());
    return 0;
}
