#pragma once
#include "reflect/Reflect.h"
#include "scene/Component.h"
#include "ui/PointerHandler.h"

/// Debugging aid on a user-interface object: logs presses and clicks on it.
class PointerInputController : public engine::Component, public engine::PointerHandler {
    COMPONENT(PointerInputController)
public:
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;
};
