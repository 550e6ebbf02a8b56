#pragma once
// Finds the user-interface widgets under the pointer and keeps the selected widget. Presses
// become clicks in the input step of each frame (UIInputModule), through the same ray cast.
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/ui/UIRaycastResult.h"

namespace engine {

class Selectable;

class EventSystem {
public:
    /// Widgets under a screen point (pixels, origin bottom-left), topmost first: graphics of
    /// live screen-space canvases that are ray-cast targets, outside any canvas group that lets
    /// rays through, on active objects. A higher canvas sort order is on top, and within a
    /// canvas children lie over their parents and later siblings over earlier ones.
    static std::vector<UIRaycastResult> RaycastAll(Vec2 screenPoint);
    /// The same into `out` (cleared first), for per-frame callers that keep a buffer.
    static void RaycastAll(Vec2 screenPoint, std::vector<UIRaycastResult>& out);
    /// The primary pointer is over any widget that takes rays.
    static bool IsPointerOverGameObject();

    /// The selected widget (the last one pressed), or null.
    static Selectable* CurrentSelected();
    /// Deselects the current widget and selects `selectable` (null: nothing).
    static void SetSelected(Selectable* selectable);
    /// Forgets `selectable` as the selection without calling it.
    static void DropSelection(const Selectable* selectable);
};

}  // namespace engine
