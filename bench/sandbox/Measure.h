#pragma once
// What the sandbox benchmark measures, shared by its game scene and its plain-Bullet pile: the
// same ragdolls standing on the same grid, the same weapon drops, one 0.02 s step per frame.
// Each side is built once and then stepped, so the benchmark can warm both up outside the timing
// and interleave their timed chunks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sandbox {

inline constexpr float kStep = 0.02f;
/// Steps before timing starts (the ragdolls settle, the first weapons land, the pools of hit
/// effects fill: a burst lasts 2 to 3 s).
inline constexpr int kWarmUpSteps = 150;
inline constexpr int kSteps = 500;
/// One weapon drops every this many steps (10 a second).
inline constexpr int kDropEvery = 5;
/// Height above a ragdoll's hips at which a weapon appears.
inline constexpr float kDropHeight = 2.2f;

/// Feet of ragdoll `i`: rows of 10 along x, 1.3 m apart, centred on the origin.
struct Slot {
    float x, z;
};
inline Slot SlotOf(std::size_t i, std::size_t count) {
    const std::size_t rows = (count + 9) / 10;
    return {(static_cast<float>(i % 10) - 4.5f) * 1.3f,
            (static_cast<float>(i / 10) - 0.5f * static_cast<float>(rows - 1)) * 1.3f};
}
/// The ragdoll weapon `d` falls on: a fixed stride through the grid, the same in both variants.
inline std::size_t DropTarget(int d, std::size_t count) {
    return (static_cast<std::size_t>(d) * 7u) % count;
}

/// The middle value of a set of figures (0 for none).
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
/// The value below which a share `p` of the figures lie (nearest rank; 0 for none).
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

/// One side of the comparison, built and standing; each Step drops the step's weapon (untimed)
/// and runs one timed step.
class Pile {
public:
    virtual ~Pile() = default;
    /// The next step; returns the milliseconds of its timed part (the game: one whole frame,
    /// Engine::Tick; Bullet: the drives, the posing forces and stepSimulation).
    virtual double Step() = 0;
    /// What the last step cost apart from its time.
    struct StepInfo {
        double physicsMs = 0;           // the game's physics part of the frame (Bullet: all)
        std::uint64_t allocations = 0;  // heap allocations inside the timed part
    };
    virtual StepInfo LastStep() const = 0;
    /// Dynamic bodies in the world now.
    virtual int Bodies() const = 0;
    /// Metres: standing about 1, fallen about 0.15.
    virtual double MeanHipHeight() const = 0;
};

/// The game scene with `ragdolls` prefab ragdolls and weapons dropped through the hub, its
/// physics on `threads` threads (WorldSettings::threads). One at a time: it owns the process's
/// engine, preferences and data folder while it lives.
std::unique_ptr<Pile> MakeGameSandbox(int ragdolls, int threads = 1);
/// The same ragdolls and drops built directly on Bullet.
std::unique_ptr<Pile> MakeBulletPile(int ragdolls);

}  // namespace sandbox
