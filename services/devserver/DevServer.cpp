#include "services/devserver/DevServer.h"

#include "services/devserver/CorsPolicy.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace services {

namespace {
constexpr std::string_view kConfigFaultNames[] = {"none",      "delay",     "fail",  "throttle",
                                            "malformed", "truncated", "close", "hang"};
}

std::string_view ToString(ConfigFault fault) {
    return kConfigFaultNames[static_cast<int>(fault)];
}

std::optional<ConfigFault> ConfigFaultFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kConfigFaultNames)); ++i)
        if (kConfigFaultNames[i] == name) return static_cast<ConfigFault>(i);
    return std::nullopt;
}

DevServer::DevServer(DevServerSettings settings)
    : settings_(std::move(settings)), activeGroup_(settings_.group) {}

DevServer::~DevServer() { Stop(); }

std::string DevServer::Url() const {
    return "http://" + settings_.host + ":" + std::to_string(port_);
}

void DevServer::SetGroupValues(const std::string& group, nlohmann::json values) {
    std::lock_guard lock(mutex_);
    groups_[group] = std::move(values);
}

void DevServer::SetActiveGroup(const std::string& group) {
    std::lock_guard lock(mutex_);
    activeGroup_ = group;
}

void DevServer::SetFault(ConfigFault fault, int value) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultValue_ = value;
}

nlohmann::json DevServer::Document() const {
    std::lock_guard lock(mutex_);
    nlohmann::json values = nlohmann::json::object();
    if (auto it = groups_.find(activeGroup_); it != groups_.end()) values = it->second;
    // The group a user is in travels with the values, as the configuration service does it.
    if (!values.contains("ab_test_group")) values["ab_test_group"] = activeGroup_;
    return {{"values", values}};
}

engine::Result<bool> DevServer::Start() {
    if (running_) return engine::Result<bool>::Ok(true);
    if (!settings_.configDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(settings_.configDir, ec))
            return engine::Result<bool>::Fail(settings_.configDir.string() +
                                              " is not a folder of <group>.json files");
        for (const auto& entry : std::filesystem::directory_iterator(settings_.configDir, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
            if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") ||
                !doc["values"].is_object())
                return engine::Result<bool>::Fail(entry.path().string() +
                                                  ": expected {\"values\": {...}}");
            SetGroupValues(entry.path().stem().string(), doc["values"]);
        }
    }
    std::vector<std::string> origins;
    for (const std::string& text : settings_.allowedOrigins) {
        auto origin = CorsPolicy::ParseOrigin(text);
        if (!origin) return engine::Result<bool>::Fail("allowed origin: " + origin.error());
        origins.push_back(origin.value());
    }
    server_ = std::make_unique<httplib::Server>();
    // The switches are for a person or a script, never for a page.
    CorsPolicy(std::move(origins)).Install(*server_, {"/control", "/analytics/control"});
    // Without the library's SO_REUSEPORT a second server on the same port fails to start
    // instead of silently sharing the requests.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    Routes();
    for (const auto& routes : extraRoutes_) routes(*server_);
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    port_ = settings_.port == 0 ? server_->bind_to_any_port(settings_.host)
                                : (server_->bind_to_port(settings_.host, settings_.port)
                                       ? settings_.port
                                       : -1);
    if (port_ <= 0) {
        server_.reset();
        return engine::Result<bool>::Fail("cannot listen on " + settings_.host + ":" +
                                          std::to_string(settings_.port) +
                                          " (in use? try another --port)");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the listening loop has begun would be lost and leave the thread running.
    for (int waited = 0; !server_->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running_ = true;
    return engine::Result<bool>::Ok(true);
}

void DevServer::Stop() {
    if (!running_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    running_ = false;
}

bool DevServer::Hold(int ms) {
    std::unique_lock lock(mutex_);
    if (ms < 0) {
        wake_.wait(lock, [this] { return stopping_; });
        return false;
    }
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void DevServer::Routes() {
    httplib::Server& s = *server_;

    s.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        ++configRequests_;
        ConfigFault fault;
        int value;
        {
            std::lock_guard lock(mutex_);
            fault = fault_;
            value = faultValue_;
        }
        const std::string body = Document().dump();
        switch (fault) {
            case ConfigFault::None: res.set_content(body, "application/json"); return;
            case ConfigFault::Delay:
                if (!Hold(value)) return;
                res.set_content(body, "application/json");
                return;
            case ConfigFault::Fail:
                res.status = 500;
                res.set_content("{\"error\": \"configuration store unavailable\"}",
                                "application/json");
                return;
            case ConfigFault::Throttle:
                res.status = 429;
                res.set_header("Retry-After", std::to_string(value));
                res.set_content("{\"error\": \"too many fetches\"}", "application/json");
                return;
            case ConfigFault::Malformed:
                res.set_content("values: this is not JSON", "application/json");
                return;
            case ConfigFault::Truncated:
                res.set_content(body.substr(0, body.size() / 2), "application/json");
                return;
            case ConfigFault::CloseMidBody:
                res.set_content_provider(
                    body.size(), "application/json",
                    [body](size_t offset, size_t, httplib::DataSink& sink) {
                        if (offset > 0) return false;  // drops the connection, half sent
                        sink.write(body.data(), body.size() / 2);
                        return true;
                    });
                return;
            case ConfigFault::Hang: Hold(-1); return;
        }
    });

    // The connectivity probe: any successful answer will do.
    s.Get("/probe", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok\n", "text/plain");
    });

    // Switches for a person at the terminal or a script: group, fault and its value.
    s.Post("/control", [this](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            res.status = 400;
            res.set_content("{\"error\": \"expected a JSON object\"}", "application/json");
            return;
        }
        if (body.contains("group")) {
            if (!body["group"].is_string()) {
                res.status = 400;
                res.set_content("{\"error\": \"group must be text\"}", "application/json");
                return;
            }
            SetActiveGroup(body["group"].get<std::string>());
        }
        if (body.contains("fault")) {
            auto fault = body["fault"].is_string()
                             ? ConfigFaultFromName(body["fault"].get<std::string>())
                             : std::nullopt;
            const int value = body.value("value", 0);
            if (!fault) {
                res.status = 400;
                res.set_content(
                    "{\"error\": \"fault is one of none, delay, fail, throttle, malformed, "
                    "truncated, close, hang\"}",
                    "application/json");
                return;
            }
            SetFault(*fault, value);
        }
        std::lock_guard lock(mutex_);
        res.set_content(nlohmann::json{{"group", activeGroup_},
                                       {"fault", std::string(ToString(fault_))},
                                       {"value", faultValue_}}
                            .dump(),
                        "application/json");
    });
}

}  // namespace services
