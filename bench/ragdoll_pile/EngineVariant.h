#pragma once
// The pile's variants as objects that are built once and then stepped, so the benchmark can warm
// them up outside the timing and interleave their timed chunks. Every variant reads the same
// description (RagdollDesc.h) and the same world settings.
#include <memory>
#include <vector>

#include "RagdollDesc.h"
#include "engine/physics/WorldSettings.h"

namespace bench {

/// One pile of ragdolls, built and ready to step.
class Pile {
public:
    virtual ~Pile() = default;
    /// One physics step (for the engine: one frame of exactly one step).
    virtual void Step() = 0;
    /// Mean height of the hips, to see that the pile really fell.
    virtual double MeanHipHeight() const = 0;
};

/// Plain Bullet, the bar: the same bodies, joints, drives and world settings, no engine.
std::unique_ptr<Pile> MakeBulletPile(int ragdolls, const engine::physics::WorldSettings& settings);
/// Our physics world without scene objects.
std::unique_ptr<Pile> MakeWorldPile(int ragdolls, const engine::physics::WorldSettings& settings);
/// Scene objects, components and the frame loop in an engine of its own.
std::unique_ptr<Pile> MakeEnginePile(int ragdolls, const engine::physics::WorldSettings& settings);
/// The game's ragdoll prefab with all its components (it stands: a different scene).
std::unique_ptr<Pile> MakeGamePile(int ragdolls, const engine::physics::WorldSettings& settings);

/// The world settings the game runs with.
engine::physics::WorldSettings GameWorldSettings();

/// Milliseconds of each of `reloads` reloads (with the first frame after), in ascending order:
/// of the game scene at level 3 when `ragdolls` is 0, else of a scene of that many of the
/// game's ragdolls.
std::vector<double> ReloadMs(int ragdolls, int reloads);

}  // namespace bench
