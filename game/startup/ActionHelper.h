#pragma once

#include <functional>
#include <utility>

#include "game/startup/Utility.h"

/// Delayed actions for code that runs the routine on one of its own components.
class ActionHelper {
public:
    ActionHelper() = delete;

    /// Waits `delay` seconds of scaled game time, then calls `action` if there is one; start it
    /// with the owning component's StartRoutine so that it dies with that component.
    static engine::Routine StartAction(std::function<void()> action, float delay) {
        return Utility::RunAfterDelay(delay, std::move(action));
    }
};
