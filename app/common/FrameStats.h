#pragma once
// Frame-time statistics of a run (`--stats`): update, physics and render cost per frame, printed
// as median and 99th percentile at the end.
#include <cstddef>
#include <vector>

namespace engine {
class Engine;
}

class FrameStats {
public:
    /// Records the frame the engine just ran, plus what drawing it cost (0 headless).
    void Record(const engine::Engine& engine, double renderMs);
    /// One line per part: median and 99th percentile in milliseconds.
    void Print() const;
    size_t Frames() const { return update_.size(); }

private:
    std::vector<double> update_, physics_, render_;
};
