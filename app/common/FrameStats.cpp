/*
 * Collects the costs of each frame in growing vectors and reduces them to percentiles only when
 * printing. Record stores the times of every frame but returns early on loading frames, so the
 * allocation list can be shorter than the others. Driver allocations have to be added before the
 * Record call they belong to.
 */
#include "app/common/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/Engine.h"

void FrameStats::Record(const engine::Engine& engine, double renderMs,
                        std::uint64_t renderAllocations) {
    const auto& t = engine.LastFrameTimings();
    update_.push_back(t.updateMs);
    physics_.push_back(t.physicsMs);
    physicsSum_ += t.physicsMs;
    physicsSteps_ += t.physicsSteps;
    render_.push_back(renderMs);
    // Zeroed before the early return below, so what the driver allocated for a loading frame is
    // dropped with it, not carried into the next.
    const std::uint64_t driven = std::exchange(driverAllocations_, 0);
    // The first frames of a run start the scene just as a load does.
    if (update_.size() == 1) loadFrames_ = 1;
    // Two covers this frame and the next; another load meanwhile restarts the count.
    if (t.loadedScene) loadFrames_ = 2;
    if (loadFrames_ > 0) {
        --loadFrames_;
        return;
    }
    allocations_.push_back(static_cast<double>(t.allocations + renderAllocations + driven));
}

namespace {
// Takes a copy because sorting must not disturb the recorded order.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Adding 0.5 rounds to the nearest index: for ten samples, 0.9 gives 8.6, so index 8, and 0.5
    // gives index 5, the upper middle value.
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
}  // namespace

void FrameStats::Print() const {
    std::printf("frames=%zu\n", update_.size());
    const struct {
        const char* name;
        const std::vector<double>& v;
    } parts[] = {{"update", update_}, {"physics", physics_}, {"render", render_}};
    for (const auto& p : parts)
        std::printf("%s_ms median=%.3f p99=%.3f\n", p.name, Percentile(p.v, 0.5),
                    Percentile(p.v, 0.99));
    std::printf("physics_ms_per_step mean=%.3f steps=%ld\n",
                physicsSteps_ ? physicsSum_ / static_cast<double>(physicsSteps_) : 0.0,
                physicsSteps_);
    const auto allocating =
        std::count_if(allocations_.begin(), allocations_.end(), [](double n) { return n > 0; });
    std::printf("allocs_per_frame median=%.0f p90=%.0f p99=%.0f max=%.0f frames_allocating=%ld\n",
                Percentile(allocations_, 0.5), Percentile(allocations_, 0.9),
                Percentile(allocations_, 0.99), Percentile(allocations_, 1.0),
                static_cast<long>(allocating));
}
