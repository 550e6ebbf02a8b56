#pragma once
#include "ui/PointerEventData.h"

namespace engine {

/// Implemented by components that react to the primary pointer on their widget. A press goes
/// to the nearest object at or above the topmost widget under the pointer that carries a
/// handler; drags and the release go to that same object, and a click follows the release
/// when the pointer is still over it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    /// Each frame the held pointer moved.
    virtual void OnPointerDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace engine
