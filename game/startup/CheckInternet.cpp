/*
 * Asks for the connection every frame and sets time scale and overlay from that one answer; the
 * time scale changes even without an overlay.
 */
#include "game/startup/CheckInternet.h"

#include "engine/core/Time.h"
#include "game/startup/Utility.h"

REGISTER_COMPONENT(CheckInternet);

void CheckInternet::Reflect(engine::Reflector<CheckInternet>& r) {
    r.Field("internetNotAvailableCanvas", &CheckInternet::internetNotAvailableCanvas);
}

void CheckInternet::Update() {
    const bool online = Utility::IsInternetAvailable();
    engine::Time::SetTimeScale(online ? 1.f : 0.001f);
    if (internetNotAvailableCanvas) internetNotAvailableCanvas->SetActive(!online);
}
