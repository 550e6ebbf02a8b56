/*
 * Translates SDL events into the engine's pointer, touch, scroll and text input. Positions are
 * converted to drawable pixels with y growing upwards, and SDL's finger ids are mapped to small
 * numbers that last from touch to release. Feed returns true for events it has dealt with,
 * including pointer events it deliberately ignores, and false for those the app may still want.
 */
#include "app/sdl/InputBridge.h"

#include <SDL2/SDL_touch.h>

#include <algorithm>

#include "app/sdl/Window.h"
#include "engine/input/Input.h"

namespace desktop {

namespace {

int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Scales window points to pixels and flips y, as SDL counts from the top. With an 800x600 window
// and a 1600x1200 drawable, (100, 50) becomes (200, 1100).
engine::Vec2 InputBridge::FromWindow(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(dw, dh);
    // On high-density displays the drawable has more pixels than the window has points.
    float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window, so the drawable's size alone is needed: (0.25,
// 0.25) on 1600x1200 becomes (400, 900).
engine::Vec2 InputBridge::FromTouch(float x, float y) const {
    int dw = 1, dh = 1;
    window_.DrawableSize(dw, dh);
    return {x * static_cast<float>(dw), (1.f - y) * static_cast<float>(dh)};
}

int InputBridge::FingerId(SDL_FingerID id, bool began) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    // A move or release of a finger whose start was not seen gets no id, and Feed drops it.
    if (!began) return -1;
    // Finger 0 is the mouse; fingers take the smallest free id above it.
    int next = engine::Input::kMouseFinger + 1;
    // Released numbers are reused: with two fingers down and the first lifted, the next touch
    // takes the first one's number again.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const auto& f) { return f.second == next; }))
        ++next;
    fingers_[id] = next;
    return next;
}

bool InputBridge::Feed(const SDL_Event& e, engine::Input& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also sends mouse events made up from touches. The finger events below already
            // cover those, so passing them on would count a touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int b = ButtonIndex(e.button.button);
            if (b < 0) return true;
            engine::Vec2 p = FromWindow(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.InjectPointerDown(p, b);
            else
                input.InjectPointerUp(p, b);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.InjectPointerMove(FromWindow(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            float notches = e.wheel.preciseY;
            // With flipped ("natural") scrolling SDL reports the opposite sign; undoing it gives
            // one direction on all systems.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            input.InjectScroll(notches);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;
            engine::TouchPhase phase = e.type == SDL_FINGERDOWN ? engine::TouchPhase::Began
                                       : e.type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                                                : engine::TouchPhase::Moved;
            input.InjectTouch(id, phase, FromTouch(e.tfinger.x, e.tfinger.y));
            // Forgotten after the release is passed on, since that still needs the number; from
            // here it is free for another finger.
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_TEXTINPUT:
            input.InjectText(e.text.text);
            return true;
        case SDL_KEYDOWN:
            // SDL_TEXTINPUT does not carry Backspace or Enter, so they are sent as control
            // characters in the text.
            if (e.key.keysym.sym == SDLK_BACKSPACE) input.InjectText("\b");
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                input.InjectText("\n");
            return false;  // the app also looks at keys (Esc, F12)
        default:
            return false;
    }
}

}  // namespace desktop
