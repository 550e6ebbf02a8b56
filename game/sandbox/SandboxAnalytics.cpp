/*
 * Passes sandbox happenings on to AnalyticsManager, shaping the arguments where needed and keeping
 * no state.
 */
#include "game/sandbox/SandboxAnalytics.h"

#include "engine/reflect/EnumNames.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/sandbox/SandboxCatalogue.h"

namespace Sandbox {
void ReportOpened() {
    // The level number is sent plus one, so 0 is reported as 1.
    AnalyticsManager::LogSandboxOpened(Kestrelan::Tools::GlobalPrefs::CurrentLevel() + 1);
}
void ReportSpawned(const SandboxEntry& entry) {
    // Joins group name and entry id, as in "Weapons:Katana".
    AnalyticsManager::LogSandboxObjectSpawned(std::string(engine::EnumName(entry.group)) + ":" +
                                              entry.id);
}
void ReportSaved() {
    AnalyticsManager::LogSandboxCreationSaved();
}
void ReportLoaded(const std::string& how) {
    AnalyticsManager::LogSandboxCreationLoaded(how);
}
void ReportShared(const std::string& how) {
    AnalyticsManager::LogSandboxCreationShared(how);
}
}  // namespace Sandbox
