#pragma once
// Follows the level cycle in plain log lines (level loaded, ragdoll died, level complete) so a
// person or a script can see what happens. Continuing is the screens' (and the player's) job.
#include <string>

namespace engine {
class Engine;
}

class LevelFollower {
public:
    /// Subscribes to the game's level events.
    LevelFollower();
    ~LevelFollower();
    LevelFollower(const LevelFollower&) = delete;
    LevelFollower& operator=(const LevelFollower&) = delete;

private:
    void Loaded(const std::string& label);
    void Died();
    void Complete(bool normal);

    int deaths_ = 0;
};
