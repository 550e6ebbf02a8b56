#pragma once
// The bot's verbs for a level's props: it taps hydrants, pulls levers, carries the torch to the
// fuse and the match to the rocket, tips the first domino, drops the truck's door, rolls the
// boulder into crates, throws spears and carries ragdolls into traps, all through the pointer
// (press, scroll wheel for depth, move, release), the way a player with a mouse does it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace engine {
class Engine;
class RigidBody;
}  // namespace engine
class Level;

class PropVerb {
public:
    explicit PropVerb(engine::Engine& engine) : engine_(engine) {}

    /// Forgets the last level's plan; the next Step plans the new level.
    void Reset();
    /// Drives the pointer for this frame while a prop is being set off; false when there is
    /// nothing (left) to do, and the caller plays on by itself.
    bool Step(Level& level);
    /// Releases the pointer if a verb holds it (the level ended under the bot's finger).
    void Abort();
    /// Names of the props set off in this level, in order.
    const std::vector<std::string>& SetOff() const { return setOff_; }

private:
    struct Action {
        std::string name;
        /// The body carried; none for a tap.
        engine::Ref<engine::RigidBody> carry;
        /// Where a tap presses, or where the carried body goes.
        std::function<engine::Vec3()> target;
        /// The prop went off.
        std::function<bool()> done;
        float lift = 1.0f;
        /// Pressed this far up the carried body's own up axis (a door by its top edge).
        float grabUp = 0;
    };
    enum class Phase { Idle, Pressed, Scrolled, Moving, Holding, Cooling };

    void Plan(Level& level);
    engine::RigidBody* LivingLimb(Level& level, const char* limb) const;
    engine::Vec2 Screen(engine::Vec3 world) const;
    void Begin(Action& a);

    engine::Engine& engine_;
    bool planned_ = false;
    std::vector<Action> actions_;
    size_t next_ = 0;
    Phase phase_ = Phase::Idle;
    int frame_ = 0;
    double until_ = 0;
    engine::Vec3 points_[4];
    engine::Vec2 pointer_;
    bool pressed_ = false;
    std::vector<std::string> setOff_;
};
