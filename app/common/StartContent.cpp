/*
 * Checks the content first and loads the scene only when the check passes, handing either kind of
 * failure back as text. An empty string means the scene is loaded.
 */
#include "app/common/StartContent.h"

#include <cstdio>
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/startup/ContentCheck.h"

std::string LoadStartScene(engine::Engine& engine, int index, std::string_view levelFile) {
    const GameBoot::ContentReport report = GameBoot::CheckContent(engine, levelFile);
    if (!report.Ok()) {
        for (const std::string& e : report.errors) engine::Log::Error(e);
        // The reason the start stops is shown with the log off the console too (--quiet).
        if (!engine::Log::Console() || !engine::Log::Enabled())
            std::fputs(report.Text().c_str(), stderr);
        return report.Text();
    }
    engine::Log::Infof("content: {} scenes and {} prefabs and data assets checked in {:.0f} ms",
                       report.scenes, report.assets, report.milliseconds);
    std::string errors;
    // The capture writes into the local string by reference, so it must be removed before this
    // function returns. It spans the load alone, which keeps other errors out of the result.
    const int id =
        engine::Log::AddCapture([&errors](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors += std::string(line) + "\n";
        });
    engine.Scenes().LoadSceneNow(index);
    engine::Log::RemoveCapture(id);
    if (!engine.Scenes().LastLoadFailed()) return {};
    // Callers read an empty string as success, so a failed load that logged nothing still needs a
    // text.
    return errors.empty() ? std::string("the game scene could not be built\n") : errors;
}
