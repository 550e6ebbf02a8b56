#include "game/sandbox/SandboxAnalytics.h"

#include "game/sandbox/SandboxCatalogue.h"

namespace Sandbox {
void ReportOpened() {}
void ReportSpawned(const SandboxEntry&) {}
void ReportSaved() {}
void ReportLoaded(const std::string&) {}
void ReportShared(const std::string&) {}
}  // namespace Sandbox
