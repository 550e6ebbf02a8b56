#pragma once
// --drop-demo: a second into each level, a fresh ragdoll falls from high up onto the level's
// first damaging object that spawns hit effects (the spike block of the seesaw level), so a
// death by a hit with its sound, particles and haptic can be seen and heard on demand.
namespace desktop {

class DropDemo {
public:
    /// Call once after every frame.
    void AfterFrame();

private:
    const void* droppedFor_ = nullptr;  // the level instance already given its ragdoll
    double levelSeenAt_ = -1;
};

}  // namespace desktop
