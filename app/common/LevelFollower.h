#pragma once
// Follows the level cycle in plain log lines (level loaded, ragdoll died, level complete) so a
// person or a script can see what happens, and continues after a completed level by itself while
// the level complete screen does not exist yet.
#include <string>

namespace engine {
class Engine;
}

class LevelFollower {
public:
    /// Subscribes to the game's level events; `autoContinue` raises the continue event two real
    /// seconds after a level completes (off when something else, like the bot, continues).
    explicit LevelFollower(bool autoContinue = true);
    ~LevelFollower();
    LevelFollower(const LevelFollower&) = delete;
    LevelFollower& operator=(const LevelFollower&) = delete;

    /// Call after every engine tick: continues to the next level when it is time.
    void AfterFrame();

private:
    void Loaded(const std::string& label);
    void Died();
    void Complete(bool normal);

    bool autoContinue_;
    double continueAt_ = -1;
    int deaths_ = 0;
};
