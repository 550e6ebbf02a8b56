#pragma once
// Hands a service notification (which may arrive on any thread) to the main thread, where it
// runs only if its owner (`alive`) still exists then.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"

namespace ads_detail {

/// A function that posts `fn` to this engine's main-thread queue, guarded by `alive`.
inline auto HandOff(const std::shared_ptr<bool>& alive) {
    std::weak_ptr<engine::MainThreadQueue> queue = engine::Engine::Current().MainQueue();
    std::weak_ptr<bool> token = alive;
    return [queue, token](std::function<void()> fn) {
        auto q = queue.lock();
        if (!q) return;
        q->Post([token, fn = std::move(fn)] {
            if (auto a = token.lock(); a && *a) fn();
        });
    };
}

}  // namespace ads_detail
