/*
 * Starts a web probe in Awake and again from Start every 5 seconds, passing each answer to
 * Utility::IsInternetConnected.
 */
#include "game/startup/InternetConnectivityChecker.h"

#include "game/startup/Utility.h"
#include "services/hub/ServiceHub.h"

REGISTER_COMPONENT(InternetConnectivityChecker);

void InternetConnectivityChecker::Start() {
    InvokeRepeating([this] { CheckInternet(); }, 0, 5);
}

void InternetConnectivityChecker::CheckInternet() {
    services::ServiceHub::WebProbe([](bool ok) { Utility::IsInternetConnected(ok); });
}
