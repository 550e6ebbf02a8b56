#pragma once
// Frame statistics of a run (`--stats`): update, physics and render cost per frame, printed as
// median and 99th percentile at the end, and the heap allocations per frame as median and 90th
// percentile. Frames of a scene load (the frame that loads and the next one, which starts the new
// scene) are left out of the allocation figures: they build objects on purpose. The allocations
// of what drives the frame from outside (the autoplay bot, the screen tour) count with the frame
// they drive.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

class FrameStats {
public:
    /// Allocations made before the coming frame by what drives it (the bot); they count with the
    /// next frame recorded.
    void AddDriverAllocations(std::uint64_t count) { driverAllocations_ += count; }
    /// Records the frame the engine just ran, plus what drawing it cost (0 headless) and the
    /// allocations the drawing made.
    void Record(const engine::Engine& engine, double renderMs, std::uint64_t renderAllocations = 0);
    /// One line per part: median and 99th percentile in milliseconds; the mean physics step;
    /// then allocations.
    void Print() const;
    size_t Frames() const { return update_.size(); }
    /// Allocations of each steady frame recorded so far (load frames left out).
    const std::vector<double>& AllocationsPerFrame() const { return allocations_; }

private:
    std::vector<double> update_, physics_, render_, allocations_;
    double physicsSum_ = 0;  // ms over every frame, for the mean cost of one physics step
    long physicsSteps_ = 0;
    int loadFrames_ = 0;                   // frames still to leave out of the allocation figures
    std::uint64_t driverAllocations_ = 0;  // since the last frame recorded
};
