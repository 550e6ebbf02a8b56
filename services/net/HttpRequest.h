#pragma once
// One HTTP exchange as the game's services describe it: what to send and what came back.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

enum class HttpMethod { Get, Post };

/// What to send. Time-outs are in milliseconds; 0 means no limit of our own.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    /// An http:// or https:// address, taken from settings or flags.
    std::string url;
    /// Body of a POST.
    std::string body;
    /// Content-Type of a POST body.
    std::string contentType = "application/json";
    /// Extra header lines as name and value.
    std::vector<std::pair<std::string, std::string>> headers;
    /// Time allowed to connect.
    long connectTimeoutMs = 5000;
    /// Time allowed for the whole exchange.
    long totalTimeoutMs = 10000;
    /// A longer response body fails the request with HttpError::TooLarge.
    std::size_t maxBodyBytes = 1 << 20;
};

/// Why a request did not produce a response.
enum class HttpError {
    None,
    /// The address is not an http:// or https:// address.
    BadUrl,
    /// No connection could be made (refused, unreachable, name not found).
    Connect,
    /// A time-out ran out.
    Timeout,
    /// The body passed maxBodyBytes.
    TooLarge,
    /// The connection broke or the reply was not valid HTTP (a body cut short included).
    Transfer,
    /// The client was shut down or the request cancelled before it ended.
    Cancelled,
};

/// Readable name of an error, for logs.
const char* ToString(HttpError error);

/// `url` is an http:// or https:// address (any case) with something after the scheme and no
/// blank or control character: the only addresses the clients fetch.
bool IsHttpUrl(std::string_view url);
/// Why `url` cannot serve as the address of a server the game is pointed at (a flag, a page
/// address, a setting), or empty when it can: an http(s) address (IsHttpUrl) whose host is a
/// name or an IPv4 address of letters, digits, '-', '.', '_' and '~', or an IPv6 address in
/// closed brackets, with a port (when given) from 1 to 65535.
std::string ServerAddressProblem(std::string_view url);
/// `url` as a log may show it: a user name and password become "***", and the query and
/// fragment are left out (either may carry a key); control characters become '?'.
std::string UrlForLog(std::string_view url);

/// What came back. `error` is None whenever a complete HTTP response arrived, whatever its
/// status code.
struct HttpResponse {
    HttpError error = HttpError::None;
    /// What went wrong, for logs; empty on success.
    std::string message;
    /// HTTP status code; 0 when no response arrived.
    int status = 0;
    std::string body;
    /// Response headers by lower-case name (the last one wins when repeated).
    std::map<std::string, std::string> headers;

    /// A complete response with a 2xx status.
    bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    /// The header `lowerCaseName`, empty when absent.
    std::string Header(const std::string& lowerCaseName) const;
};

}  // namespace services
