#pragma once

#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// The Firebase Analytics back end of game events: there are none (Firebase receives only the
/// ad revenue events, from RevenueEventsManager).
class FirebaseAnalyticsManager : public engine::Component {
    COMPONENT(FirebaseAnalyticsManager)
public:
    /// Does nothing.
    static void LogStringEvent(const std::string& value);
};
