#include "input/Input.h"

#include "core/Engine.h"

namespace engine {
namespace {
Input& In() { return Engine::Current().GetInput(); }
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && In().down_[b]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && In().held_[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && In().up_[b]; }
Vec2 Input::MousePosition() { return In().position_; }
float Input::MouseScrollDelta() { return In().scroll_; }

int Input::TouchCount() {
    Input& in = In();
    return in.touching_ || in.touchEnded_ ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    Input& in = In();
    Touch t;
    if (index != 0) return t;
    t.fingerId = 0;
    t.position = in.position_;
    t.deltaPosition = in.position_ - in.lastPosition_;
    if (in.touchBegan_) t.phase = TouchPhase::Began;
    else if (in.touchEnded_) t.phase = TouchPhase::Ended;
    else if (t.deltaPosition.Length() > 0) t.phase = TouchPhase::Moved;
    else t.phase = TouchPhase::Stationary;
    return t;
}

void Input::InjectPointerDown(Vec2 p, int b) { queue_.push_back({Event::Down, p, b, 0}); }
void Input::InjectPointerMove(Vec2 p) { queue_.push_back({Event::Move, p, 0, 0}); }
void Input::InjectPointerUp(Vec2 p, int b) { queue_.push_back({Event::Up, p, b, 0}); }
void Input::InjectScroll(float d) { queue_.push_back({Event::Scroll, {}, 0, d}); }

void Input::BeginFrame() {
    for (int b = 0; b < kButtons; ++b) down_[b] = up_[b] = false;
    lastPosition_ = position_;
    scroll_ = 0;
    touchBegan_ = touchEnded_ = false;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Event::Down:
                if (!ValidButton(e.button)) break;
                position_ = e.position;
                if (!held_[e.button]) down_[e.button] = true;
                held_[e.button] = true;
                if (e.button == 0) {
                    touching_ = true;
                    touchBegan_ = true;
                    lastPosition_ = position_;
                }
                break;
            case Event::Move: position_ = e.position; break;
            case Event::Up:
                if (!ValidButton(e.button)) break;
                position_ = e.position;
                if (held_[e.button]) up_[e.button] = true;
                held_[e.button] = false;
                if (e.button == 0 && touching_) {
                    touching_ = false;
                    touchEnded_ = true;
                }
                break;
            case Event::Scroll: scroll_ += e.scroll; break;
        }
    }
    queue_.clear();
}

}  // namespace engine
