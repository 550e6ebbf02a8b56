#pragma once
// The game's scenes over the life of a run, between the run's services and its end.
//
// The splash scene makes the two managers that live for the whole run, the ad manager and the
// analytics fan-out (which starts ByteBrew, GameAnalytics and the ad revenue reporting); a run
// that starts past the splash (--skip-startup, --autoplay, a level file, a screen) gets them
// here, in the same order, so every way into the game reports the same events and revenue.
//
// On the way out the scenes end first, as when the application quits, while the analytics outbox
// and the ad services made before them still stand: what the managers report as they go (the
// session end) reaches the outbox. Declare it after the run's services, analytics and ads.

namespace engine {
class Engine;
}

class GameScenes {
public:
    /// Makes the run's managers unless `startScene` is the splash (which brings its own).
    GameScenes(engine::Engine& engine, int startScene);
    /// Destroys every object of the scenes, the ones kept across loads last.
    ~GameScenes();
    GameScenes(const GameScenes&) = delete;
    GameScenes& operator=(const GameScenes&) = delete;

private:
    engine::Engine& engine_;
};
