#pragma once
// The bot's hands on the game's screens: it answers whatever screen waits for the player by
// clicking its real button through the input path (a press, then a release on the next frame).
// The rating prompt gets three stars (no store page), the boss offer is declined once its
// "no thanks" shows (played when an advert would pay for it), the level complete screen
// continues, and the settings, cross-promotion and shop panels are closed.
#include <string_view>

#include "engine/math/Vec3.h"

namespace engine {
class Button;
class Input;
}  // namespace engine

class ScreenVerb {
public:
    /// Call once per frame before the tick; true while a screen is open (the bot must not drag).
    bool Step(engine::Input& input);
    /// Buttons clicked so far.
    int Clicks() const { return clicks_; }
    /// Clicks the shown button `name` (released on the next Step); false when none is shown.
    bool Press(engine::Input& input, std::string_view name);

    /// The live, shown and interactable button whose object is named `name` in the active
    /// scene, or null. The objects of a name are looked up again only after an object was
    /// made, renamed or given a component, not every frame.
    static engine::Button* FindButton(std::string_view name);
    /// An object named `name` (with a RectTransform) is active in the hierarchy of the active
    /// scene; looked up as FindButton.
    static bool IsShown(std::string_view name);
    /// A widget that takes presses covers this screen point (a grab there would press it).
    static bool OverInterface(engine::Vec2 screenPoint);

private:
    bool Click(engine::Input& input, engine::Button* button);

    bool releasePending_ = false;
    engine::Vec2 at_;
    double nextClick_ = 0;
    int clicks_ = 0;
};
