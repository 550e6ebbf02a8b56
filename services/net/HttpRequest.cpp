// What the desktop and the browser HTTP clients share: the request and response types' helpers.
#include "net/HttpRequest.h"

namespace services {

const char* ToString(HttpError error) {
    switch (error) {
        case HttpError::None: return "none";
        case HttpError::BadUrl: return "bad address";
        case HttpError::Connect: return "cannot connect";
        case HttpError::Timeout: return "timed out";
        case HttpError::TooLarge: return "response too large";
        case HttpError::Transfer: return "transfer failed";
        case HttpError::Cancelled: return "cancelled";
    }
    return "unknown";
}

std::string HttpResponse::Header(const std::string& lowerCaseName) const {
    auto it = headers.find(lowerCaseName);
    return it == headers.end() ? std::string() : it->second;
}

}  // namespace services
