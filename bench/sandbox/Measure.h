#pragma once
// What the sandbox benchmark measures, shared by its game scene and its plain-Bullet pile: the
// same ragdolls standing on the same grid, the same weapon drops, one 0.02 s step per frame.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace sandbox {

inline constexpr float kStep = 0.02f;
/// Steps before timing starts (the ragdolls settle, the first weapons land).
inline constexpr int kWarmUpSteps = 50;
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

/// The middle value of a set of timings (0 for none).
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Result {
    double physicsMsPerStep = 0;  // median; the game's callbacks during the step included
    double updateMsPerFrame = 0;  // median; everything else of a frame
    double meanMsPerFrame = 0;    // mean of physics + update
    int bodies = 0;               // dynamic bodies at the end
    double meanHipHeight = 0;     // metres at the end: standing about 1, fallen about 0.15
};

/// The game scene with `ragdolls` prefab ragdolls and weapons dropped through the hub, its
/// physics on `threads` threads (WorldSettings::threads).
Result RunSandbox(int ragdolls, int threads = 1);
/// The same ragdolls and drops built directly on Bullet.
Result RunBulletPile(int ragdolls);

}  // namespace sandbox
