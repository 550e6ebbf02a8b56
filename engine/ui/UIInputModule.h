#pragma once
// Turns the primary pointer into widget events, once per frame in the input step: lays the
// canvases out, then a press goes to the handler object of the topmost widget under the
// pointer (see PointerHandler) and selects the nearest Selectable there; drags and the release
// go to the pressed object; a release over the same object clicks it. Typed text goes to the
// selected widget. Other fingers do not operate the interface.
#include "engine/core/Object.h"
#include "engine/input/InputModule.h"
#include "engine/math/Vec3.h"
#include "engine/ui/UIRaycastResult.h"

#include <vector>

namespace engine {

class SceneObject;
class Selectable;

class UIInputModule : public InputModule {
public:
    void Process() override;

    Selectable* Selected() const;
    /// Deselects the current widget (OnDeselect), then selects `s` (OnSelect); a widget that is
    /// not interactable selects nothing.
    void Select(Selectable* s);
    /// Forgets `s` as the selection without calling it (it is going away).
    void Drop(const Selectable* s);
    /// The object the held pointer went down on, or null.
    SceneObject* Pressed() const { return pressed_.Get(); }

    /// The nearest object at or above `hit` that has a live pointer handler, or null.
    static SceneObject* HandlerObject(SceneObject* hit);

private:
    Ref<SceneObject> pressed_;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
    Ref<Selectable> selected_;
    std::vector<UIRaycastResult> hits_;  // reused by each press and release
};

}  // namespace engine
