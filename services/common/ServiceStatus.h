#pragma once
// Services are stand-ins for third-party SDKs that cannot run on a desktop; each reports
// whether it is ready through this common status.
namespace services {

enum class ServiceStatus { NotInitialized, Initializing, Ready, Failed };

/// Readable name of a status, for logs.
const char* ToString(ServiceStatus status);

}  // namespace services
