/*
 * An empty back end: a string event given here is dropped.
 */
#include "game/analytics/FirebaseAnalyticsManager.h"

REGISTER_COMPONENT(FirebaseAnalyticsManager);

void FirebaseAnalyticsManager::LogStringEvent(const std::string&) {}
