#pragma once
// The bot's interface verbs (weapons, spawning) behind one call, so the drag bot needs a few
// lines only: try a verb when about to pick a drag, step it while it runs.
#include <random>

#include "app/common/bot/SpawnVerb.h"
#include "app/common/bot/WeaponVerb.h"

class BotVerbs {
public:
    explicit BotVerbs(engine::Engine& engine) : weapon_(engine), spawn_(engine) {}

    /// Weapons dropped and ragdolls spawned by the bot in the current level.
    int WeaponsDropped() const { return weapon_.Dropped(); }
    int RagdollsSpawned() const { return spawn_.Spawned(); }

    /// Sometimes starts a verb instead of a drag; true when one started.
    bool TryStart(std::mt19937& rng) {
        if (std::uniform_int_distribution<int>(0, 3)(rng) != 0) return false;
        if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
            current_ = &weapon_;
            if (weapon_.TryStart(rng) || (current_ = &spawn_, spawn_.TryStart(rng))) return true;
        } else {
            current_ = &spawn_;
            if (spawn_.TryStart(rng) || (current_ = &weapon_, weapon_.TryStart(rng))) return true;
        }
        current_ = nullptr;
        return false;
    }
    /// Steps the running verb; false once it has finished.
    bool Step() {
        if (current_ && current_->Step()) return true;
        current_ = nullptr;
        return false;
    }
    /// Drops the running verb (the level ended).
    void Abort() {
        if (current_) current_->Abort();
        current_ = nullptr;
    }

private:
    WeaponVerb weapon_;
    SpawnVerb spawn_;
    HudVerb* current_ = nullptr;
};
