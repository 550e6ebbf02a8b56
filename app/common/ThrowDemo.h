#pragma once
// --throw-demo: a second into each level, the finger grabs the first living ragdoll by its hips,
// carries it to the left of the screen and swipes it across to the right edge as fast as a
// finger can, then lets go: a full-strength sideways throw through the real input path, to watch
// (or take pictures of) the level camera following it.
#include "engine/math/Vec3.h"

namespace engine {
class Input;
}

namespace desktop {

class ThrowDemo {
public:
    /// Call once before every frame.
    void BeforeFrame(engine::Input& input);

private:
    const void* thrownFor_ = nullptr;  // the level instance already given its throw
    double levelSeenAt_ = -1;
    int frame_ = -1;      // frames into the throw; -1 before it
    engine::Vec2 start_;  // where the finger went down
};

}  // namespace desktop
