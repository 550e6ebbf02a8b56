#pragma once
// Bot verb: opens the weapon bar, chooses a weapon and taps beside a living ragdoll so that the
// weapon drops next to it; with no weapons left it asks once per level for the refill advert.
#include <string>

#include "app/common/bot/HudVerb.h"

class WeaponVerb : public HudVerb {
public:
    explicit WeaponVerb(engine::Engine& engine);
    ~WeaponVerb() override;

    bool TryStart(std::mt19937& rng) override;
    /// Weapons dropped in the current level.
    int Dropped() const { return dropped_; }

private:
    void OnLevelLoaded(const std::string&);

    bool askedRefill_ = false;
    int dropped_ = 0;
};
