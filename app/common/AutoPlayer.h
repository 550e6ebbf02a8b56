#pragma once
// The autoplay bot: plays the game through the real input path, like a player with a mouse. It
// picks a living ragdoll, presses on one of its limbs, lifts it and flings it down or sideways,
// and repeats until the level is complete; then it continues to the next level. The same seed
// gives the same game.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/common/BotAim.h"
#include "app/common/bot/AdVerb.h"
#include "app/common/bot/BotVerbs.h"
#include "app/common/bot/PropVerb.h"
#include "app/common/bot/ScreenVerb.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace engine {
class Engine;
class RigidBody;
}  // namespace engine
class PlayerRagdoll;

class AutoPlayer {
public:
    struct LevelSummary {
        std::string label;
        int ragdolls = 0;
        double seconds = 0;
        int jointsBroken = 0;
        bool boss = false;
        /// Props the bot set off, in order.
        std::vector<std::string> props;
        /// The advert that followed the level ("interstitial", "none"...).
        std::string ad = "none";
    };

    /// Stops after `levels` completed normal levels (0: never); boss levels are played between.
    AutoPlayer(engine::Engine& engine, uint32_t seed, int levels);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Injects this frame's input; call once before every engine tick.
    void BeforeFrame();
    /// True once the requested number of levels is complete.
    bool Done() const { return levels_ > 0 && normalCompleted_ >= levels_; }
    /// Seconds of play after which a level counts as stuck.
    static constexpr double kLevelCapSeconds = 120;
    /// True once a level ran past the cap without completing (reported when it happened).
    bool Stuck() const { return stuck_; }
    /// Done, or stuck: the run should end.
    bool Finished() const { return Done() || stuck_; }
    const std::vector<LevelSummary>& Completed() const { return completed_; }
    /// One line per completed level: label, ragdolls, seconds, joints broken.
    void PrintSummary() const;

private:
    enum class Phase { Waiting, Lifting, Flinging, Cooling, LevelDone, Verb };
    void OnLevelLoaded(const std::string& label);
    void OnLevelComplete(bool normal);
    void OnJointBreak();
    // Chooses the limb to grab and where to press on it; false when no living ragdoll shows.
    bool PickTarget();
    // Gives up on a level past the cap, printing where its living ragdolls are.
    void CheckCap();

    engine::Engine& engine_;
    std::mt19937 rng_;
    int levels_;
    Phase phase_ = Phase::Waiting;
    double phaseUntil_ = 0;  // real time
    engine::Vec2 pointer_;
    engine::Vec2 flingTo_;
    int flingFrames_ = 0;
    engine::Ref<engine::RigidBody> target_;  // the limb being dragged
    engine::Vec2 pressAt_;                   // where the press on it goes
    LevelSummary current_;
    double levelStart_ = 0;
    std::vector<LevelSummary> completed_;
    BotVerbs verbs_;  // weapons and spawning, through the HUD
    bool stuck_ = false;
    int pullFrames_ = 0;  // frames left of scrolling the held limb towards the camera
    bool pulledClose_ = false;
    int normalCompleted_ = 0;
    double noTargetSince_ = -1;  // real time the bot last found nothing to grab, -1: it did
    ScreenVerb screens_;
    AdVerb ads_;  // adverts: waits out the countdown, clicks close
    PropVerb props_{engine_};
    // PickTarget's lists, kept with their room: the bot aims without allocating.
    std::vector<engine::RigidBody*> bodies_, limbs_;
    std::vector<std::pair<PlayerRagdoll*, engine::RigidBody*>> candidates_;
};
