// What the desktop and the browser HTTP clients share: the request and response types' helpers.
#include "services/net/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace services {

// Each result is a string literal, so the pointer stays valid for the whole run and the caller
// never frees it.
const char* ToString(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::BadUrl:
            return "bad address";
        case HttpError::Connect:
            return "cannot connect";
        case HttpError::Timeout:
            return "timed out";
        case HttpError::TooLarge:
            return "response too large";
        case HttpError::Transfer:
            return "transfer failed";
        case HttpError::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the named enumerators; with no default label, compilers can
    // warn when a new one is left out.
    return "unknown";
}

bool IsHttpUrl(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool https = lower.starts_with("https://");
    const bool scheme = https || lower.starts_with("http://");
    // Control characters and blanks are never part of an address we accept.
    const bool clean =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return scheme && clean && url.size() > (https ? 8u : 7u);
}

// Strips the address from the outside in (scheme, path, user name, brackets, port) and returns at
// the first problem it meets.
std::string ServerAddressProblem(std::string_view url) {
    if (!IsHttpUrl(url)) return "it is not an http:// or https:// address without blanks";
    std::string_view rest = url.substr(url.find("://") + 3);
    // When none of / ? # occurs, npos is the largest size, so min picks the whole rest.
    std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority, port;
    bool hasPort = false;
    // An IPv6 address holds colons itself, so brackets are handled before the search for a port:
    // "[::1]:8080" gives host "::1" and port "8080".
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return "the [ of its IPv6 address is not closed";
        host = authority.substr(1, close - 1);
        const bool ipv6 = !host.empty() && host.find(':') != std::string_view::npos &&
                          std::all_of(host.begin(), host.end(), [](unsigned char c) {
                              return std::isxdigit(c) || c == ':' || c == '.';
                          });
        if (!ipv6) return "it has no IPv6 address between [ and ]";
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return "something follows the ] of its IPv6 address";
        hasPort = !after.empty();
        port = hasPort ? after.substr(1) : std::string_view{};
    } else {
        // Splits at the first colon, so an unbracketed "fe80::1" leaves ":1" as the port and is
        // refused below.
        if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            hasPort = true;
        }
        if (host.empty()) return "it has no host name";
        const bool clean = std::all_of(host.begin(), host.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
        });
        if (!clean) return "its host name has a character no host name has";
    }
    if (hasPort) {
        // At most five digits keeps std::stoi within int; an empty or non-numeric port becomes 0,
        // which the range check refuses.
        const bool digits =
            !port.empty() && port.size() <= 5 &&
            std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
        const int number = digits ? std::stoi(std::string(port)) : 0;
        if (number < 1 || number > 65535) return "its port is not a number from 1 to 65535";
    }
    return {};
}

std::string UrlForLog(std::string_view url) {
    std::string out;
    const auto scheme = url.find("://");
    std::string_view rest = url;
    if (scheme != std::string_view::npos) {
        out = std::string(url.substr(0, scheme + 3));
        rest = url.substr(scheme + 3);
    }
    const auto authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    // The last @ ends the user part, so a password that itself holds an @ is replaced whole.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        out += "***@";
        authority.remove_prefix(at + 1);
    }
    out += authority;
    std::string_view tail = rest.substr(authorityEnd);
    if (const auto cut = tail.find_first_of("?#"); cut != std::string_view::npos) {
        out += tail.substr(0, cut);
        out += tail[cut] == '?' ? "?..." : "#...";
    } else {
        out += tail;
    }
    // Runs last, over the assembled text, so a line break cannot split a log entry; the cast keeps
    // bytes from 0x80 up from comparing as negative.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// The match is exact, so a name with capitals misses the lower-case keys; an absent header and an
// empty one look alike to the caller.
std::string HttpResponse::Header(const std::string& lowerCaseName) const {
    auto it = headers.find(lowerCaseName);
    return it == headers.end() ? std::string() : it->second;
}

}  // namespace services
