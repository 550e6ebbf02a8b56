/*
 * Routes one frame of pointer and keyboard input to components. Process raycasts, climbs from the
 * topmost hit to an object with a live handler, and remembers it in `pressed_` until the release.
 * Selection is separate: it climbs to the nearest enabled Selectable, which then receives typed
 * text. Handlers may destroy objects or change the selection, so targets are held through Ref and
 * looked up again after each call that could do so.
 */
#include "engine/ui/UIInputModule.h"

#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// The variable exists for its initializer, which registers the module's factory during static
// initialization.
const bool registered [[maybe_unused]] = Input::RegisterModule(
    []() -> std::unique_ptr<InputModule> { return std::make_unique<UIInputModule>(); });

bool IsLiveHandler(const Component* c) {
    return c->IsActiveAndEnabled() && !c->IsDestroying() && dynamic_cast<const PointerHandler*>(c);
}

// Calls `f` on every live handler of `object`, as the list stood before the first call.
template <class F>
void Dispatch(SceneObject* object, F&& f) {
    if (!object) return;
    // On the stack for the usual few handlers: a drag dispatches every frame.
    constexpr size_t kFixed = 8;
    // Collected before any call, so a handler that adds or removes components can't disturb the
    // iteration.
    Ref<Component> fixed[kFixed];
    std::vector<Ref<Component>> more;
    size_t n = 0;
    for (const auto& c : object->Components())
        if (IsLiveHandler(c.get())) {
            if (n < kFixed)
                fixed[n] = c.get();
            else
                more.emplace_back(c.get());
            ++n;
        }
    for (size_t i = 0; i < n; ++i) {
        const Ref<Component>& ref = i < kFixed ? fixed[i] : more[i - kFixed];
        // Checked again because an earlier handler may have destroyed or disabled this one.
        if (Component* c = ref.Get(); c && IsLiveHandler(c)) f(*dynamic_cast<PointerHandler*>(c));
    }
}

// Stops at an enabled Selectable even if it isn't interactable; Select then turns that one into no
// selection.
Selectable* SelectableAt(SceneObject* object) {
    for (Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent())
        for (Selectable* s : t->Owner()->GetComponents<Selectable>())
            if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace

SceneObject* UIInputModule::HandlerObject(SceneObject* hit) {
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
        for (const auto& c : t->Owner()->Components())
            if (IsLiveHandler(c.get())) return t->Owner();
    return nullptr;
}

Selectable* UIInputModule::Selected() const {
    return selected_.Get();
}

void UIInputModule::Select(Selectable* s) {
    if (s && !s->IsInteractable()) s = nullptr;
    if (s == selected_.Get()) return;
    Ref<Selectable> previous = selected_;
    // Set before OnDeselect, so code called from there already sees the new selection.
    selected_ = s;
    if (Selectable* p = previous.Get()) p->OnDeselect();
    // OnDeselect may have selected something else or destroyed `s`; then OnSelect is skipped here.
    if (Selectable* now = selected_.Get(); now && now == s) now->OnSelect();
}

void UIInputModule::Drop(const Selectable* s) {
    if (selected_.Get() == s) selected_ = nullptr;
}

void UIInputModule::Process() {
    // Layout must be current before the raycasts below.
    Canvas::ForceUpdateCanvases();
    const Vec2 pos = Input::MousePosition();
    PointerEventData data{pos, pressPosition_, pos - lastPosition_};

    // A release first: another finger may become the pointer and press in the same frame.
    if (Input::GetMouseButtonUp(0)) {
        Ref<SceneObject> pressed = pressed_;
        // Cleared first, so Pressed() is already null while the release handlers run.
        pressed_ = nullptr;
        Dispatch(pressed.Get(), [&](PointerHandler& h) { h.OnPointerUp(data); });
        // Still there after its release handlers, and still the one under the pointer.
        if (SceneObject* o = pressed.Get()) {
            // Cast again, since the release handlers may have changed what lies under the pointer.
            EventSystem::RaycastAll(pos, hits_);
            if (!hits_.empty() && HandlerObject(hits_[0].gameObject) == o)
                Dispatch(o, [&](PointerHandler& h) { h.OnPointerClick(data); });
        }
    }
    if (Input::GetMouseButtonDown(0)) {
        pressPosition_ = pos;
        // A press starts with no movement, whatever distance the pointer covered since the last
        // frame.
        data = {pos, pos, {}};
        EventSystem::RaycastAll(pos, hits_);
        SceneObject* top = hits_.empty() ? nullptr : hits_[0].gameObject;
        // Held by Ref because the callbacks run by Select may destroy the object.
        Ref<SceneObject> target = HandlerObject(top);
        Select(SelectableAt(top));
        pressed_ = target;
        Dispatch(target.Get(), [&](PointerHandler& h) { h.OnPointerDown(data); });
    } else if (Input::GetMouseButton(0) && !(pos == lastPosition_)) {
        Dispatch(pressed_.Get(), [&](PointerHandler& h) { h.OnPointerDrag(data); });
    }
    lastPosition_ = pos;

    const std::string& typed = Input::InputString();
    // Read after the press, so text typed in the same frame goes to the newly selected widget.
    if (Selectable* s = selected_.Get(); s && !typed.empty() && s->IsActiveAndEnabled())
        s->OnTextInput(typed);
}

}  // namespace engine
