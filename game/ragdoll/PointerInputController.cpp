/*
 * Writes one log line for a press and another for a click; the event data is ignored and nothing
 * is stored.
 */
#include "ragdoll/PointerInputController.h"

#include "core/Log.h"

REGISTER_COMPONENT(PointerInputController);

void PointerInputController::OnPointerDown(const engine::PointerEventData&) {
    engine::Log::Info(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> OnPinterDown ");
}

void PointerInputController::OnPointerClick(const engine::PointerEventData&) {
    engine::Log::Info(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> OnPointerClick ");
}
