#pragma once
// The haptics service: the game asks for a feedback kind; the attached device plays it (a game
// controller's rumble on the desktop, a recorder in tests) or nothing happens when none is
// attached. Main thread only.
#include <vector>

#include "services/haptics/HapticFeedback.h"

namespace services {

/// Something that can play haptic feedback.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    virtual void Play(const HapticRequest& request) = 0;
};

class Haptics {
public:
    /// Plays `request` on the attached device, if any.
    static void Play(const HapticRequest& request);
    /// Attaches `device` (null detaches); it must stay alive while attached.
    static void SetDevice(HapticsDevice* device);
    static HapticsDevice* Device();
};

/// Keeps every request, for tests and the headless runner.
class HapticsRecorder : public HapticsDevice {
public:
    void Play(const HapticRequest& request) override { played.push_back(request); }
    std::vector<HapticRequest> played;
};

/// Attaches a device for its lifetime, then puts back the one before.
class ScopedHapticsDevice {
public:
    explicit ScopedHapticsDevice(HapticsDevice* device) : before_(Haptics::Device()) {
        Haptics::SetDevice(device);
    }
    ~ScopedHapticsDevice() { Haptics::SetDevice(before_); }
    ScopedHapticsDevice(const ScopedHapticsDevice&) = delete;
    ScopedHapticsDevice& operator=(const ScopedHapticsDevice&) = delete;

private:
    HapticsDevice* before_;
};

}  // namespace services
