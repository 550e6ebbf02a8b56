/*
 * Turns typed origins into the form browsers send and enforces the resulting list in front of a
 * server's routes. Parsing lower-cases the text, peels off scheme, slash and port, and fails with
 * a message at the first bad part. Install sets two handlers that share one check: the first
 * answers a request or passes it on before routing, the second adds the headers that let an
 * allowed page read the answer.
 */
#include "services/devserver/CorsPolicy.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace services {

namespace {

using OriginResult = engine::Result<std::string>;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool HostCharacter(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '[' || c == ']' || c == ':';
}

}  // namespace

OriginResult CorsPolicy::ParseOrigin(std::string_view text) {
    const std::string shown(text);
    if (text == "*")
        return OriginResult::Fail(
            "an origin of * would let every web page use the server; name the page's origin, "
            "e.g. http://127.0.0.1:8080");
    const std::string lower = Lower(text);
    const bool https = lower.starts_with("https://");
    if (!https && !lower.starts_with("http://"))
        return OriginResult::Fail("'" + shown + "' is not an http:// or https:// origin");
    std::string rest = lower.substr(https ? 8 : 7);
    if (rest.ends_with('/')) rest.pop_back();  // a page address typed with its root slash
    if (rest.find_first_of("/?#") != std::string::npos)
        return OriginResult::Fail("'" + shown +
                                  "' has a path; an origin is scheme, host and port only");
    if (rest.find('@') != std::string::npos)
        return OriginResult::Fail("'" + shown + "' has a user name; an origin has none");
    std::string host = rest;
    std::string port;
    // A colon with a ] after it belongs to an IPv6 address: "[::1]:8080" splits into "[::1]" and
    // "8080", while "[::1]" stays whole.
    if (const auto colon = rest.rfind(':');
        colon != std::string::npos && rest.find(']', colon) == std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // Checked before the conversions below: with one to five digits std::stoi can neither
        // throw nor overflow.
        const bool digits =
            !port.empty() && port.size() <= 5 &&
            std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
            return OriginResult::Fail("'" + shown + "' has no valid port");
        // Browsers leave the scheme's own port out of the origin they send.
        if (port == (https ? "443" : "80")) port.clear();
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), HostCharacter))
        return OriginResult::Fail("'" + shown + "' has no valid host");
    return OriginResult::Ok((https ? "https://" : "http://") + host +
                            (port.empty() ? "" : ":" + port));
}

CorsPolicy::CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

bool CorsPolicy::Allows(std::string_view origin) const {
    // Exact comparison: the browser sends the origin in its one canonical form.
    return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

void CorsPolicy::Install(httplib::Server& server, std::vector<std::string> switchPaths,
                         Gate first) const {
    // The handlers outlive this call, so they hold their own copies of the policy and the switch
    // paths.
    const auto readable = [policy = *this,
                           switches = std::move(switchPaths)](const httplib::Request& req) {
        if (std::find(switches.begin(), switches.end(), req.path) != switches.end()) return false;
        return policy.Allows(req.get_header_value("Origin"));
    };
    server.set_pre_routing_handler(
        [readable, first = std::move(first)](const httplib::Request& req, httplib::Response& res) {
            if (first && first(req, res)) return httplib::Server::HandlerResponse::Handled;
            if (!req.has_header("Origin")) return httplib::Server::HandlerResponse::Unhandled;
            if (!readable(req)) {
                // Refused before the route runs: a page elsewhere cannot even make it act.
                res.status = 403;
                res.set_content("{\"error\": \"this origin may not call the server\"}",
                                "application/json");
                return httplib::Server::HandlerResponse::Handled;
            }
            // A preflight ends here without reaching a route; the post-routing handler still adds
            // the allowed origin to it. The browser itself then stops a page that wants another
            // method or header.
            if (req.method == "OPTIONS") {
                res.status = 204;
                res.set_header("Access-Control-Allow-Methods", "GET, POST");
                res.set_header("Access-Control-Allow-Headers", "Content-Type");
                res.set_header("Access-Control-Max-Age", "600");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    server.set_post_routing_handler(
        [readable](const httplib::Request& req, httplib::Response& res) {
            // A refused origin gets no header, so its page cannot read even the 403. An answer
            // that already names an allowed origin is left alone, since browsers reject two
            // values.
            if (!req.has_header("Origin") || !readable(req) ||
                res.has_header("Access-Control-Allow-Origin"))
                return;
            res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
            // The answer depends on the request's origin, so a cache must not reuse it for another
            // one.
            res.set_header("Vary", "Origin");
            // The configuration's throttling answer is read by the game.
            res.set_header("Access-Control-Expose-Headers", "Retry-After");
        });
}

}  // namespace services
