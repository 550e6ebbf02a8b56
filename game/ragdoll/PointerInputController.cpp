/*
 * Writes one fixed info line to the log for each press and each click, ignoring the event data.
 */
#include "game/ragdoll/PointerInputController.h"

#include "engine/core/Log.h"

REGISTER_COMPONENT(PointerInputController);

void PointerInputController::OnPointerDown(const engine::PointerEventData&) {
    engine::Log::Info(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> OnPinterDown ");
}

void PointerInputController::OnPointerClick(const engine::PointerEventData&) {
    engine::Log::Info(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> OnPointerClick ");
}
