#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

/// Implemented by components that react to the primary pointer on their widget. A press goes
/// to the nearest object at or above the topmost widget under the pointer that carries a
/// handler; drags and the release go to that same object, and a click follows the release
/// when the pointer is still over it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The pointer went down on this widget.
    virtual void OnPointerDown(const PointerEventData&) {}
    /// Each frame the held pointer moved.
    virtual void OnPointerDrag(const PointerEventData&) {}
    /// The pointer that went down here was released, wherever it is now.
    virtual void OnPointerUp(const PointerEventData&) {}
    /// Released over the object it went down on.
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace engine
