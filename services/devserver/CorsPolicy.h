#pragma once
// Which web pages may call the development server from a browser. A request that names an
// origin (browsers always do across origins) is served only when that origin was allowed; its
// answer then carries the headers that let the page read it, and the browser's preflight is
// answered for what the game sends (GET, and POST with a JSON body). Requests without an origin
// (the native game, curl, tests) are served as before. Nothing allows every origin.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace services {

class CorsPolicy {
public:
    /// `text` as the origin a browser sends ("http://127.0.0.1:8080": lower-case scheme and
    /// host, the port unless it is the scheme's default, no path); the error says what is wrong
    /// ("*", a path, a user name, another scheme...).
    static engine::Result<std::string> ParseOrigin(std::string_view text);

    /// Allows exactly `origins`, each already in ParseOrigin's form.
    explicit CorsPolicy(std::vector<std::string> origins = {});

    /// A page from `origin` may call the routes that are not switches.
    bool Allows(std::string_view origin) const;
    const std::vector<std::string>& Origins() const { return origins_; }

    /// Answers a request before the policy looks at it; true when it did.
    using Gate = std::function<bool(const httplib::Request&, httplib::Response&)>;

    /// Puts the policy in front of every route of `server` (before it starts). `switchPaths`
    /// are for tools only: every request that names an origin is refused there. `first` (the
    /// server's own limits) runs before the policy; an allowed page can read its answers too.
    void Install(httplib::Server& server, std::vector<std::string> switchPaths,
                 Gate first = {}) const;

private:
    std::vector<std::string> origins_;
};

}  // namespace services
