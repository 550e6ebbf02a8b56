/*
 * Runs a verb's script as a list of small functions, at most one per frame, moving on when the
 * current one returns true. The helpers only append steps, and nothing reaches the input until
 * Step plays them.
 */
#include "app/common/bot/HudVerb.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

bool HudVerb::Step() {
    if (next_ >= steps_.size()) return false;
    if (steps_[next_]()) ++next_;
    return next_ < steps_.size();
}

// Moving past the end stops the script; the release is sent only if a press is still open, so no
// finger stays down.
void HudVerb::Abort() {
    next_ = steps_.size();
    if (pressed_) engine_.GetInput().InjectPointerUp(pressedAt_);
    pressed_ = false;
}

// The point is worked out when the press runs and shared with the release, so both land on the
// same spot even if the widget moves between the frames.
void HudVerb::TapAt(std::function<engine::Vec2()> where) {
    auto point = std::make_shared<engine::Vec2>();
    steps_.push_back([this, where, point] {
        *point = where();
        engine_.GetInput().InjectPointerMove(*point);
        engine_.GetInput().InjectPointerDown(*point);
        pressed_ = true;
        pressedAt_ = *point;
        return true;
    });
    steps_.push_back([this, point] {
        engine_.GetInput().InjectPointerUp(*point);
        pressed_ = false;
        return true;
    });
}

void HudVerb::PressWidget(engine::SceneObject* widget) {
    engine::Ref<engine::SceneObject> ref(widget);
    TapAt([ref] {
        engine::SceneObject* o = ref.Get();
        auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        // A widget gone meanwhile: the tap lands in a corner where nothing is.
        return rect ? rect->ScreenRect().Center() : engine::Vec2{1, 1};
    });
}

void HudVerb::Wait(double seconds) {
    // Negative means not started: the deadline is set on the step's first frame, so time spent on
    // earlier steps does not shorten the wait.
    auto until = std::make_shared<double>(-1);
    steps_.push_back([until, seconds] {
        const double now = engine::Time::RealNow();
        if (*until < 0) *until = now + seconds;
        return now >= *until;
    });
}

void HudVerb::Do(std::function<void()> fn) {
    steps_.push_back([fn] {
        fn();
        return true;
    });
}
