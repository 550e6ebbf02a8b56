#pragma once
// The bot's answer to adverts: it waits out a full-screen advert's countdown and clicks its close
// button through the input path (so rewarded adverts pay), agrees on the consent dialog, and
// notes which advert followed each level.
#include <string>

#include "engine/math/Vec3.h"

namespace engine {
class Button;
class Input;
}  // namespace engine

class AdVerb {
public:
    /// Call once per frame before the tick; true while an advert or the consent dialog is up.
    bool Step(engine::Input& input);
    /// A level was completed: the next full-screen advert counts as following it.
    void LevelCompleted();
    /// The advert that followed the last completed level ("interstitial", "rewarded",
    /// "app_open" or "none"); starts watching afresh.
    std::string TakeFollowing();
    /// Adverts the bot closed.
    int Closed() const { return closed_; }

private:
    bool Click(engine::Input& input, engine::Button* button);

    bool releasePending_ = false;
    bool closePending_ = false;  // released on the close button, the advert not yet gone
    engine::Vec2 at_;
    bool watching_ = false;
    std::string following_ = "none";
    int lastShown_ = 0;
    int closed_ = 0;
};
