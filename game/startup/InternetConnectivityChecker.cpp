/*
 * Feeds web probe results to Utility; the probe's callback captures nothing, so a late answer
 * needs no live component.
 */
#include "startup/InternetConnectivityChecker.h"

#include "hub/ServiceHub.h"
#include "startup/Utility.h"

REGISTER_COMPONENT(InternetConnectivityChecker);

void InternetConnectivityChecker::Start() {
    InvokeRepeating([this] { CheckInternet(); }, 0, 5);
}

void InternetConnectivityChecker::CheckInternet() {
    services::ServiceHub::WebProbe([](bool ok) { Utility::IsInternetConnected(ok); });
}
