#pragma once
// Haptics on the desktop: the rumble motors of the first connected game controller, with a
// strength and length per feedback kind; nothing when no controller is connected.
#include <SDL2/SDL_gamecontroller.h>

#include "services/haptics/Haptics.h"

namespace desktop {

class ControllerRumble : public services::HapticsDevice {
public:
    ControllerRumble();
    ~ControllerRumble() override;
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    void Play(const services::HapticRequest& request) override;

private:
    // The open controller, (re)opened on demand so one plugged in during play is found.
    SDL_GameController* Controller();

    SDL_GameController* controller_ = nullptr;
    bool subsystem_ = false;
};

}  // namespace desktop
