#pragma once
// The sandbox's own analytics reports, in one place so that the sandbox code names what
// happened and never the back ends.
#include <string>

struct SandboxEntry;

namespace Sandbox {
void ReportOpened();
void ReportSpawned(const SandboxEntry& entry);
void ReportSaved();
/// `how`: "edit" or "play".
void ReportLoaded(const std::string& how);
/// `how`: "export" or "import".
void ReportShared(const std::string& how);
}  // namespace Sandbox
