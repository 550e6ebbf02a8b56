#include "app/common/StartContent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

std::string LoadStartScene(engine::Engine& engine, int index) {
    std::string errors;
    const int id = engine::Log::AddCapture([&errors](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors += std::string(line) + "\n";
    });
    engine.Scenes().LoadSceneNow(index);
    engine::Log::RemoveCapture(id);
    if (!engine.Scenes().LastLoadFailed()) return {};
    return errors.empty() ? std::string("the game scene could not be built\n") : errors;
}
