/*
 * Plays haptic requests on a game controller's motors. Play looks the controller up anew for each
 * request that allows rumble, so unplugging and replugging need no event handling; if the
 * subsystem did not start, requests do nothing.
 */
#include "app/sdl/ControllerRumble.h"

#include <SDL2/SDL.h>

namespace desktop {

ControllerRumble::ControllerRumble() {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

ControllerRumble::~ControllerRumble() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* ControllerRumble::Controller() {
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    // A detached controller's handle is closed before the search, so it neither leaks nor blocks a
    // new one.
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    if (!subsystem_) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    return controller_;
}

void ControllerRumble::Play(const services::HapticRequest& request) {
    if (!request.allowControllerRumble) return;
    SDL_GameController* pad = Controller();
    if (!pad) return;
    const services::RumbleShape shape = services::RumbleFor(request.kind);
    if (shape.milliseconds <= 0) return;
    // SDL takes motor strengths from 0 to 0xFFFF, so a strength of 1 becomes 65535.
    SDL_GameControllerRumble(pad, static_cast<Uint16>(shape.low * 0xFFFF),
                             static_cast<Uint16>(shape.high * 0xFFFF),
                             static_cast<Uint32>(shape.milliseconds));
}

}  // namespace desktop
