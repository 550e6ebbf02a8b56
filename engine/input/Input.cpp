/*
 * Queues injected events and turns them into the per-frame state that the static queries read from
 * the current engine's Input. The Inject functions only append to queue_, so no query result
 * changes until BeginFrame drains it. BeginFrame clears the one-frame flags, passes events to
 * Apply until one returns false, rebuilds touches_ from fingers_ and runs the modules last. Button
 * 0 travels as a finger and lives in primary_, primaryDown_ and primaryUp_; the held_, down_ and
 * up_ arrays serve buttons 1 and 2.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
Input& In() {
    return Engine::Current().GetInput();
}
bool ValidButton(int b) {
    return b >= 0 && b < 3;
}
bool IsEnd(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// A function-local static is built on first use, so modules can register from static initialisers
// in any order.
std::vector<Input::ModuleFactory>& Factories() {
    static std::vector<Input::ModuleFactory> list;
    return list;
}
}  // namespace

Input::Input() {
    for (ModuleFactory f : Factories())
        if (auto m = f()) modules_.push_back(std::move(m));
}

Input::~Input() = default;

// Returns true even for a null factory, which is skipped, so that a static variable's initialiser
// can make the call.
bool Input::RegisterModule(ModuleFactory factory) {
    if (factory) Factories().push_back(factory);
    return true;
}

bool Input::GetMouseButtonDown(int b) {
    Input& in = In();
    if (b == 0) return in.primaryDown_;
    // The range check comes before the indexing, so button -1 or 3 reads as not pressed.
    return ValidButton(b) && in.down_[b];
}

bool Input::GetMouseButton(int b) {
    Input& in = In();
    if (b == 0) return in.primary_.has_value();
    return ValidButton(b) && in.held_[b];
}

bool Input::GetMouseButtonUp(int b) {
    Input& in = In();
    if (b == 0) return in.primaryUp_;
    return ValidButton(b) && in.up_[b];
}

Vec2 Input::MousePosition() {
    return In().position_;
}
int Input::TouchCount() {
    return static_cast<int>(In().touches_.size());
}
const std::vector<Touch>& Input::Touches() {
    return In().touches_;
}
float Input::MouseScrollDelta() {
    return In().scroll_;
}
const std::string& Input::InputString() {
    return In().text_;
}

Touch Input::GetTouch(int index) {
    const auto& t = In().touches_;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}

float Input::GetAxis(std::string_view name) {
    if (name == "Mouse ScrollWheel") return In().scroll_ * kScrollAxisPerNotch;
    return 0;
}

namespace {
// Designated initialisers would have to name every member under -Wextra; build step by step.
template <class E, class F>
E MakeEvent(typename E::Kind kind, F&& fill) {
    E e{};
    e.kind = kind;
    fill(e);
    return e;
}
}  // namespace

void Input::InjectPointerDown(Vec2 p, int b) {
    if (b == 0) return InjectTouch(kMouseFinger, TouchPhase::Began, p);
    queue_.push_back(MakeEvent<Event>(Event::Button, [&](Event& e) {
        e.id = b;
        e.down = true;
        e.position = p;
    }));
}

void Input::InjectPointerMove(Vec2 p) {
    queue_.push_back(MakeEvent<Event>(Event::MouseMove, [&](Event& e) { e.position = p; }));
}

void Input::InjectPointerUp(Vec2 p, int b) {
    if (b == 0) return InjectTouch(kMouseFinger, TouchPhase::Ended, p);
    queue_.push_back(MakeEvent<Event>(Event::Button, [&](Event& e) {
        e.id = b;
        // `down` keeps its default of false, which marks this event as a release.
        e.position = p;
    }));
}

void Input::InjectScroll(float notches) {
    queue_.push_back(MakeEvent<Event>(Event::Scroll, [&](Event& e) { e.scroll = notches; }));
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 position) {
    queue_.push_back(MakeEvent<Event>(Event::Finger, [&](Event& e) {
        e.id = fingerId;
        e.phase = phase;
        e.position = position;
    }));
}

void Input::InjectText(std::string_view utf8) {
    if (utf8.empty()) return;
    queue_.push_back(MakeEvent<Event>(Event::Text, [&](Event& e) { e.text = std::string(utf8); }));
}

// The pointer aims into fingers_, so adding or erasing a finger invalidates it.
Input::Finger* Input::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.touch.fingerId == id) return &f;
    return nullptr;
}

bool Input::ApplyFinger(int id, TouchPhase phase, Vec2 p) {
    Finger* f = FindFinger(id);
    // A finger lifted in this frame is still listed with an end phase, so being found is not
    // enough to count as down.
    const bool down = f && !IsEnd(f->touch.phase);
    if (phase == TouchPhase::Began && !down) {
        if (f) return false;  // lifted in this frame: it may go down again next frame
        Finger added;
        added.touch = {id, p, {}, TouchPhase::Began};
        added.frameStart = p;
        added.changedThisFrame = true;
        fingers_.push_back(added);
        // A second finger does not take over while the first is held. If the first then lifts, the
        // second stays secondary and only a new press becomes primary.
        if (!primary_) {
            primary_ = id;
            primaryDown_ = true;
        }
        if (primary_ == id) position_ = p;
        return true;
    }
    if (!down) return true;  // a move or lift of a finger that is up means nothing
    // This test precedes the position update, so a postponed lift changes nothing yet. With Began
    // and Ended queued together, frame 1 applies Began and frame 2, its flag cleared, applies
    // Ended.
    if (IsEnd(phase) && f->changedThisFrame) return false;  // pressed this frame: lift next frame
    f->touch.position = p;
    if (primary_ == id) position_ = p;
    if (IsEnd(phase)) {
        f->touch.phase = phase;
        f->changedThisFrame = true;
        if (primary_ == id) {
            primary_.reset();
            primaryUp_ = true;
        }
    }
    return true;
}

bool Input::Apply(const Event& e) {
    switch (e.kind) {
        case Event::Finger:
            return ApplyFinger(e.id, e.phase, e.position);
        case Event::MouseMove: {
            Finger* mouse = FindFinger(kMouseFinger);
            if (mouse && !IsEnd(mouse->touch.phase))
                return ApplyFinger(kMouseFinger, TouchPhase::Moved, e.position);
            // While a touch is primary, a hovering mouse must not pull the reported position away
            // from it.
            if (!primary_) position_ = e.position;
            return true;
        }
        case Event::Button: {
            // An unknown button counts as consumed; returning false would hold up the queue
            // forever.
            if (!ValidButton(e.id)) return true;
            const size_t b = static_cast<size_t>(e.id);
            // Repeating the current state is dropped before the one-change-per-frame test, so it
            // never delays later events.
            if (held_[b] == e.down) return true;
            if (buttonChanged_[b]) return false;
            held_[b] = e.down;
            (e.down ? down_ : up_)[b] = true;
            buttonChanged_[b] = true;
            if (!primary_) position_ = e.position;
            return true;
        }
        case Event::Scroll:
            scroll_ += e.scroll;
            return true;
        case Event::Text:
            text_ += e.text;
            return true;
    }
    return true;
}

void Input::BeginFrame() {
    // Fingers lifted last frame leave the list; the rest start the frame where they are.
    std::erase_if(fingers_, [](const Finger& f) { return IsEnd(f.touch.phase); });
    for (Finger& f : fingers_) {
        f.frameStart = f.touch.position;
        f.changedThisFrame = false;
        f.touch.phase = TouchPhase::Stationary;
    }
    // Only the one-frame flags are reset; held_, primary_ and position_ carry over between frames.
    primaryDown_ = primaryUp_ = false;
    for (int b = 0; b < kButtons; ++b) down_[b] = up_[b] = buttonChanged_[b] = false;
    scroll_ = 0;
    text_.clear();

    // Draining stops at the first event that must wait, and only the applied ones are erased,
    // which keeps the order.
    size_t used = 0;
    while (used < queue_.size() && Apply(queue_[used])) ++used;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));

    touches_.clear();
    for (Finger& f : fingers_) {
        Touch& t = f.touch;
        if (t.phase == TouchPhase::Began)
            t.deltaPosition = {};
        else
            t.deltaPosition = t.position - f.frameStart;
        // Moved is judged by net displacement: x going from 10 to 14 gives Moved, but 10 to 14 and
        // back to 10 stays Stationary.
        if (t.phase == TouchPhase::Stationary && !(t.deltaPosition == Vec2{}))
            t.phase = TouchPhase::Moved;
        touches_.push_back(t);
    }

    for (auto& m : modules_) m->Process();
}

}  // namespace engine
