#pragma once
// Size of the screen (the window on the desktop, a virtual portrait phone screen headless).
namespace engine {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    /// Set by the front end when the window changes, and by tests.
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    /// Seconds of inactivity before the device may sleep; -1 never (kept for the game's calls).
    static int SleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline int sleepTimeout_ = -2;
};

}  // namespace engine
