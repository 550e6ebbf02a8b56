#pragma once
// Size of the screen (the window on the desktop, a virtual portrait phone screen headless). Each
// engine owns its screen (`ScreenState`); `Screen` reads and sets the live engine's. A size set
// while no engine exists is the one the next engine starts with.
namespace engine {

struct ScreenState {
    int width = 540;
    int height = 960;
    /// Seconds of inactivity before the device may sleep; -1 never (kept for the game's calls).
    int sleepTimeout = -2;
};

class Screen {
public:
    static int Width() { return state_->width; }
    static int Height() { return state_->height; }
    /// Set by the front end when the window changes, and by tests.
    static void SetSize(int width, int height) {
        state_->width = width > 0 ? width : 1;
        state_->height = height > 0 ? height : 1;
    }
    static int SleepTimeout() { return state_->sleepTimeout; }
    static void SetSleepTimeout(int seconds) { state_->sleepTimeout = seconds; }

private:
    friend class Engine;
    static inline ScreenState idle_;
    static inline ScreenState* state_ = &idle_;
};

}  // namespace engine
