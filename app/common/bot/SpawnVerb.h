#pragma once
// Bot verb: presses the tap-to-spawn button (arming tap mode, or asking for the refill) and taps
// clear ground to drop a ragdoll; or presses the rain button. At most once each per level.
#include <string>

#include "app/common/bot/HudVerb.h"

class SpawnVerb : public HudVerb {
public:
    explicit SpawnVerb(engine::Engine& engine);
    ~SpawnVerb() override;

    bool TryStart(std::mt19937& rng) override;
    /// Ragdolls the bot tapped into the current level.
    int Spawned() const { return spawned_; }

private:
    void OnLevelLoaded(const std::string&);

    bool tapUsed_ = false;
    bool rainUsed_ = false;
    int spawned_ = 0;
};
