/*
 * Maps each service status to fixed text for logs.
 */
#include "services/common/ServiceStatus.h"

namespace services {

const char* ToString(ServiceStatus status) {
    switch (status) {
        case ServiceStatus::NotInitialized:
            return "not initialized";
        case ServiceStatus::Initializing:
            return "initializing";
        case ServiceStatus::Ready:
            return "ready";
        case ServiceStatus::Failed:
            return "failed";
    }
    // Reached just for a value outside the enumerators, such as a cast integer.
    return "unknown";
}

}  // namespace services
