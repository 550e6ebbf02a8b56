#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

/// Debugging aid on a user-interface object: logs presses and clicks on it.
class PointerInputController : public engine::Component, public engine::PointerHandler {
    COMPONENT(PointerInputController)
public:
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;
};
