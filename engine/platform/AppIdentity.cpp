/*
 * Keeps one process-wide identity in a function-local static, built on first use and replaced
 * whole by Set.
 */
#include "engine/platform/AppIdentity.h"

#include <utility>

namespace engine {

namespace {
AppIdentity& Identity() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

void AppIdentity::Set(AppIdentity identity) {
    Identity() = std::move(identity);
}

const AppIdentity& AppIdentity::Current() {
    return Identity();
}

}  // namespace engine
