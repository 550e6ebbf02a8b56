#pragma once
// Development shortcut to one screen of the game (for screenshots and for looking at a screen
// without playing up to it): `--screen NAME` sets the store and remote switches the screen
// needs before the game scene loads, then presses the buttons (through the input path) or
// finishes the level that lead to it.
//   hud       level 2 in play, skin shop button shown
//   settings  the settings view over level 2
//   complete  level 3 won: the level complete screen with its skin offer
//   boss      a later boss level's offer, "no thanks" shown after its delay
//   tutorial  the first level's drag hint
//   rate      the rating prompt on level 18
//   shop      the skin shop over level 4, a few skins owned, one previewed
//   skins     level 3's three ragdolls, each in another skin
#include <string>
#include <string_view>
#include <vector>

#include "app/common/bot/ScreenVerb.h"

namespace engine {
class Input;
}

class ScreenTour {
public:
    /// The screen names above.
    static const std::vector<std::string>& Names();
    /// `name` is one of them (empty: no tour).
    static bool Known(std::string_view name);

    explicit ScreenTour(std::string name) : name_(std::move(name)) {}
    /// Stores what the screen needs; call before the game scene loads.
    void BeforeLoad();
    /// Call once per frame before the tick.
    void BeforeFrame(engine::Input& input);

private:
    bool Press(engine::Input& input, std::string_view button);

    std::string name_;
    int step_ = 0;
    bool releasePending_ = false;
    engine::Vec2 at_;
};
