/*
 * Runs an HTTP server on its own thread that serves one group's configuration document and can
 * spoil that answer on purpose. Start checks the settings, loads the group files, installs limits,
 * policy and routes, then binds and listens; Stop wakes held requests before it joins the thread.
 * The active group, its values, the fault and the stopping flag are shared between the connection
 * workers and the owner's thread, under one mutex. A request passes the gate and the origin policy
 * before it reaches a route.
 */
#include "services/devserver/DevServer.h"

#include "services/devserver/ConnectionQueue.h"
#include "services/devserver/CorsPolicy.h"
#include "services/devserver/InputRules.h"
#include "services/devserver/JsonScan.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

namespace services {

namespace {
// Indexed by the value of ConfigFault, so the order here must follow the enum. The names are also
// what /control accepts and reports.
constexpr std::string_view kConfigFaultNames[] = {"none",      "delay",     "fail",  "throttle",
                                                  "malformed", "truncated", "close", "hang"};

// A group file is a few hundred bytes.
constexpr uintmax_t kMaxGroupFileBytes = 1 << 20;

// The replace handler swaps invalid UTF-8 for U+FFFD; by default dump would throw on it, and
// messages here can quote text from a client.
void JsonAnswer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
}

// Text from outside, quoted and cut short for a message.
std::string Quoted(std::string_view text) {
    constexpr size_t kShown = 64;
    // The cut may fall inside a multi-byte character, which the replace handler also covers. JSON
    // quoting escapes control characters. A text of 70 bytes shows its first 64 in quotes,
    // followed by three dots.
    const std::string shown = nlohmann::json(std::string(text.substr(0, kShown)))
                                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > kShown ? shown + "..." : shown;
}

void Stopping(httplib::Response& res) {
    JsonAnswer(res, 503, {{"error", "the server is stopping"}});
}

void TooLarge(httplib::Response& res, const DevServerLimits& limits) {
    res.status = 413;
    res.set_content(nlohmann::json{{"error", "the body is over the server's " +
                                                 std::to_string(limits.maxBodyBytes) + " bytes"}}
                        .dump(),
                    "application/json");
}

// The Content-Length of a request when it has a readable one.
std::optional<uint64_t> DeclaredLength(const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    uint64_t length = 0;
    // The whole text must be consumed: "12x" stops early, "-1" does not parse as unsigned, and a
    // number past 64 bits reports an error. All of them count as unreadable.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return length;
}

// What the server answers before any route or the browser policy sees a request.
bool Gate(const httplib::Request& req, httplib::Response& res, const DevServerLimits& limits) {
    // Works because the handler runs on the same worker thread that the queue marked before
    // calling the connection.
    if (ConnectionQueue::Refusing()) {
        res.set_header("Retry-After", "1");
        res.set_header("Connection", "close");
        JsonAnswer(res, 503,
                   {{"error", "the server is serving " + std::to_string(limits.maxConnections) +
                                  " connections at once; try again in a second"}});
        return true;
    }
    // Without a length the library would read a body until the client closes, all of it kept.
    const bool carriesBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
    if (req.has_header("Transfer-Encoding") || (carriesBody && !req.has_header("Content-Length"))) {
        // The body is still unread at this point, so the connection cannot carry a further
        // request.
        res.set_header("Connection", "close");
        JsonAnswer(res, 411,
                   {{"error", "a request body needs a Content-Length (up to " +
                                  std::to_string(limits.maxBodyBytes) + " bytes)"}});
        return true;
    }
    // Tests whether there is a value, not what it is: a length of 0 is readable and passes.
    if (req.has_header("Content-Length") && !DeclaredLength(req)) {
        res.set_header("Connection", "close");
        JsonAnswer(res, 400, {{"error", "Content-Length is not a number"}});
        return true;
    }
    return false;
}

// The two caps add up to at most 1000 connection sockets, which leaves room below 1024 for the
// listening socket and the program's other descriptors.
engine::Result<void> CheckLimits(const DevServerLimits& limits) {
    using R = engine::Result<void>;
    // The library may watch sockets with select(), which knows no descriptor past 1023.
    if (limits.maxConnections < 1 || limits.maxConnections > 500 || limits.maxRefusing < 0 ||
        limits.maxRefusing > 500)
        return R::Fail("maxConnections takes 1 to 500, maxRefusing 0 to 500");
    if (limits.readTimeout.count() < 1 || limits.writeTimeout.count() < 1)
        return R::Fail("the read and write time-outs take at least 1 ms");
    if (limits.keepAliveSeconds < 0 || limits.keepAliveRequests < 1)
        return R::Fail("keepAliveSeconds takes 0 or more, keepAliveRequests 1 or more");
    if (limits.maxBodyBytes < 1) return R::Fail("maxBodyBytes takes 1 or more");
    return R::Ok();
}

engine::Result<std::string> ReadGroupFile(const std::filesystem::path& path) {
    using R = engine::Result<std::string>;
    std::error_code ec;
    // status follows links, so a link to a regular file is accepted. Testing the type before
    // opening matters: opening a named pipe, for example, could block until someone writes to it.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status))
        return R::Fail(path.string() +
                       " is not a file (a folder, a device or a broken link); a group is a "
                       "<group>.json file");
    // The size is checked before the buffer below is allocated, so a huge file costs no memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxGroupFileBytes)
        return R::Fail(path.string() + " is over " + std::to_string(kMaxGroupFileBytes) +
                       " bytes; a group file holds a few values");
    std::string text(static_cast<size_t>(size), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return R::Fail("cannot read " + path.string() + ": " + std::strerror(errno));
    const size_t read = std::fread(text.data(), 1, text.size(), file);
    // Taken before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return R::Fail("cannot read " + path.string());
    // The file may have shrunk since its size was taken; without this the text would end in zero
    // bytes. If it grew, the extra bytes are not read.
    text.resize(read);
    return R::Ok(std::move(text));
}

}  // namespace

std::string_view ToString(ConfigFault fault) {
    return kConfigFaultNames[static_cast<int>(fault)];
}

// The comparison is exact, so "Delay" is unknown. Unlike ToString, which trusts its argument to be
// within the table, this takes any text.
std::optional<ConfigFault> ConfigFaultFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kConfigFaultNames)); ++i)
        if (kConfigFaultNames[i] == name) return static_cast<ConfigFault>(i);
    return std::nullopt;
}

// Members are initialised in the order the class declares them: settings_ comes before
// activeGroup_, which therefore reads the stored settings and not the moved-from parameter.
DevServer::DevServer(DevServerSettings settings)
    : settings_(std::move(settings)),
      connections_(std::make_unique<ConnectionCounts>()),
      activeGroup_(settings_.group) {}

DevServer::~DevServer() {
    Stop();
}

// Reads port_, which is 0 before the first Start and keeps its last value after Stop.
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

// Fault and value change under one lock, so a request never pairs a new fault with the value of
// the old one.
void DevServer::SetFault(ConfigFault fault, int value) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultValue_ = value;
}

nlohmann::json DevServer::Document() const {
    std::lock_guard lock(mutex_);
    nlohmann::json values = nlohmann::json::object();
    // A group nobody gave values to is no error: with "test_a" active and unknown, the document is
    // {"values": {"ab_test_group": "test_a"}}. An ab_test_group among the group's own values wins
    // over the added one.
    if (auto it = groups_.find(activeGroup_); it != groups_.end()) values = it->second;
    // The group a user is in travels with the values, as the configuration service does it.
    if (!values.contains("ab_test_group")) values["ab_test_group"] = activeGroup_;
    return {{"values", values}};
}

int DevServer::OpenConnections() const {
    // The two counters are read one after the other without a lock, so the sum can be briefly off
    // while connections come and go. They belong to this object and not to the library's server,
    // so this also works before Start and after Stop.
    return connections_->serving + connections_->refusing;
}

engine::Result<void> DevServer::LoadGroupFiles() {
    using R = engine::Result<void>;
    const auto& dir = settings_.configDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return R::Fail(dir.string() + " is not a folder of <group>.json files");
    std::vector<std::filesystem::path> files;
    // increment reports an error through ec and ends the loop, so ec has to be looked at again
    // afterwards; otherwise a half-read folder would pass for a complete one.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) return R::Fail("cannot read the folder " + dir.string() + ": " + ec.message());
    // Folder order is unspecified; sorting makes the same bad file the one reported on each run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string group = path.stem().string();
        if (!IsGroupName(group))
            return R::Fail(path.string() + ": the file name is not a group name (" +
                           std::string(kGroupNameRule) + "); rename it or move it away");
        auto text = ReadGroupFile(path);
        if (!text) return R::Fail(text.error());
        // Measured on the raw text, so a document nested too deep is turned down before it is
        // parsed.
        if (JsonNestingDepth(text.value()) > kMaxJsonDepth)
            return R::Fail(path.string() + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                           " levels; a group file is {\"values\": {\"key\": value, ...}}");
        // With exceptions off, a syntax error gives a discarded value, which the test below looks
        // for first.
        nlohmann::json doc = nlohmann::json::parse(text.value(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") ||
            !doc["values"].is_object())
            return R::Fail(path.string() + ": expected {\"values\": {...}}");
        // A file overwrites values set in-process for the same group before Start; values set
        // after Start replace those of the file.
        SetGroupValues(group, doc["values"]);
    }
    return R::Ok();
}

engine::Result<void> DevServer::Start() {
    // A second Start while running changes nothing, not even when group files have changed since.
    if (running_) return engine::Result<void>::Ok();
    // A copy, which the handlers below capture by value because they run long after this function
    // has returned.
    const DevServerLimits limits = settings_.limits;
    if (auto checked = CheckLimits(limits); !checked) return checked;
    if (!IsGroupName(settings_.group))
        return engine::Result<void>::Fail("group " + Quoted(settings_.group) +
                                          " is not a group name (" + std::string(kGroupNameRule) +
                                          ")");
    if (!settings_.configDir.empty()) {
        if (auto loaded = LoadGroupFiles(); !loaded) return loaded;
    }
    // Every origin is parsed before the server is created, so one bad entry fails the start before
    // anything is bound.
    std::vector<std::string> origins;
    for (const std::string& text : settings_.allowedOrigins) {
        auto origin = CorsPolicy::ParseOrigin(text);
        if (!origin) return engine::Result<void>::Fail("allowed origin: " + origin.error());
        origins.push_back(origin.value());
    }
    server_ = std::make_unique<httplib::Server>();
    ConnectionCounts& counts = *connections_;
    // The library calls this factory when it starts listening and deletes the queue it returns.
    // The counts are held by reference; they stay valid because Stop destroys the server while
    // connections_ still exists.
    server_->new_task_queue = [limits, &counts] {
        return new ConnectionQueue(limits.maxConnections, limits.maxRefusing, counts);
    };
    server_->set_read_timeout(limits.readTimeout);
    server_->set_write_timeout(limits.writeTimeout);
    server_->set_keep_alive_timeout(limits.keepAliveSeconds);
    server_->set_keep_alive_max_count(static_cast<size_t>(limits.keepAliveRequests));
    // A declared length over the limit is read past without being kept, then answered 413.
    server_->set_payload_max_length(limits.maxBodyBytes);
    // A client that waits for leave to send its body hears the 413 before sending any of it
    // (the error handler below writes the answer: only its answers get a Content-Length here).
    server_->set_expect_100_continue_handler(
        [limits](const httplib::Request& req, httplib::Response& res) {
            // A length equal to the limit is accepted: with the default, 4194304 bytes pass and
            // 4194305 do not. A missing or unreadable length counts as 0 and gets 100 here, and
            // Gate then answers a POST without a length 411 and an unreadable one 400.
            if (DeclaredLength(req).value_or(0) <= limits.maxBodyBytes) return 100;
            res.status = 413;
            return 413;
        });
    server_->set_error_handler(httplib::Server::HandlerWithResponse(
        [limits](const httplib::Request&, httplib::Response& res) {
            // The library calls this for error answers in general. Those that already have a body,
            // such as the ones from Gate or a route, must go out as written.
            if (res.status != 413 || !res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            TooLarge(res, limits);
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The switches are for a person or a script, never for a page.
    CorsPolicy(std::move(origins))
        .Install(*server_, {"/control", "/analytics/control"},
                 [limits](const httplib::Request& req, httplib::Response& res) {
                     // Gate runs ahead of the origin check, so a connection taken on to be refused
                     // gets its 503 whatever origin it names.
                     return Gate(req, res, limits);
                 });
    // Without the library's SO_REUSEPORT a second server on the same port fails to start
    // instead of silently sharing the requests.
    socket_t listening = INVALID_SOCKET;
    // The callback keeps a reference to a local variable. That holds because the library runs it
    // while creating the listening socket, inside the bind call below.
    server_->set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        // Setting this callback replaces the library's default options, so address reuse is asked
        // for here: it lets a restart bind while old connections of the same port are still in
        // TIME_WAIT.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    // The library tries handlers in the order they were added, so the server's own routes win over
    // an extra route with the same path.
    Routes();
    for (const auto& routes : extraRoutes_) routes(*server_);
    {
        std::lock_guard lock(mutex_);
        // Still true after an earlier Stop; left that way, Hold would return false at once in the
        // restarted server.
        stopping_ = false;
    }
    // One call returns a port and the other a bool, so both are brought to one form: a positive
    // port, or -1 for failure. With port 0 the system picks the port.
    port_ = settings_.port == 0
                ? server_->bind_to_any_port(settings_.host)
                : (server_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1);
    if (port_ <= 0) {
        // running_ is still false here, so after a failed bind the owner can simply call Start
        // again.
        server_.reset();
        return engine::Result<void>::Fail("cannot listen on " + settings_.host + ":" +
                                          std::to_string(settings_.port) +
                                          " (in use? try another --port)");
    }
    // The library listens with a queue of 5: a burst of connections (a page loading, a test)
    // then loses SYNs and waits a second for each retry. Listening again only lengthens it.
    if (listening != INVALID_SOCKET)
        ::listen(listening, limits.maxConnections + limits.maxRefusing);
    // The handlers, limits and routes are all in place by now; they must not change once this
    // thread serves.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the listening loop has begun would be lost and leave the thread running.
    for (int waited = 0; !server_->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // running_ and port_ are not guarded by the mutex, so Start, Stop and the methods that read
    // these two belong on one thread.
    running_ = true;
    return engine::Result<void>::Ok();
}

// The order matters. Held requests are woken first, because the listening thread ends only after
// the queue has joined its workers, and a worker still on hold would block that join. The server
// object goes last, since the thread uses it until joined. Calling this when nothing runs does
// nothing.
void DevServer::Stop() {
    if (!running_) return;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a waiter cannot test the flag, miss the notification and
        // then go to sleep.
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
    // wait_for returns the flag's final state, and the negation turns it into "the full time
    // passed". Hold(3000) with a stop after one second returns false then; a negative time becomes
    // 0 and returns at once.
    return !wake_.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)),
                           [this] { return stopping_; });
}

// Has no time limit, so it relies on Stop setting the flag before it notifies.
void DevServer::HoldUntilStop() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_; });
}

void DevServer::Routes() {
    httplib::Server& s = *server_;

    s.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        // Counted before any fault is applied, so a request that is still on hold already shows in
        // ConfigRequests.
        ++configRequests_;
        ConfigFault fault;
        int value;
        {
            // Copies the pair and lets go of the lock at the end of the block: Document and Hold
            // lock the same mutex, which is not recursive, and would deadlock if it were still
            // held.
            std::lock_guard lock(mutex_);
            fault = fault_;
            value = faultValue_;
        }
        // Built before a delay begins, so a delayed answer carries the values from when the
        // request came in, not those set during the wait.
        const std::string body = Document().dump();
        switch (fault) {
            case ConfigFault::None:
                res.set_content(body, "application/json");
                return;
            case ConfigFault::Delay:
                // When the server stops during the delay, the client gets a 503 in place of the
                // document.
                if (!Hold(value)) return Stopping(res);
                res.set_content(body, "application/json");
                return;
            case ConfigFault::Fail:
                res.status = 500;
                res.set_content("{\"error\": \"configuration store unavailable\"}",
                                "application/json");
                return;
            case ConfigFault::Throttle:
                res.status = 429;
                // The fault's value is used as whole seconds here: a value of 30 sends
                // Retry-After: 30.
                res.set_header("Retry-After", std::to_string(value));
                res.set_content("{\"error\": \"too many fetches\"}", "application/json");
                return;
            case ConfigFault::Malformed:
                res.set_content("values: this is not JSON", "application/json");
                return;
            case ConfigFault::Truncated:
                // A complete HTTP answer around broken JSON: of a 40-byte document 20 bytes are
                // sent, and the declared length is 20 as well. The client sees the damage only
                // when it parses.
                res.set_content(body.substr(0, body.size() / 2), "application/json");
                return;
            case ConfigFault::CloseMidBody:
                // Here the full length is declared but half is sent: of 40 bytes the first call,
                // at offset 0, writes 20, and the next, at offset 20, returns false. The client
                // sees a transfer that failed. The body is captured by copy because the library
                // calls the provider after this handler has returned.
                res.set_content_provider(body.size(), "application/json",
                                         [body](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0)
                                                 return false;  // drops the connection, half sent
                                             sink.write(body.data(), body.size() / 2);
                                             return true;
                                         });
                return;
            case ConfigFault::Hang:
                // A held request keeps its worker and its place among maxConnections until the
                // server stops, so enough of them bring new connections to the 503 answer.
                HoldUntilStop();
                return Stopping(res);
        }
    });

    // The connectivity probe: any successful answer will do.
    s.Get("/probe", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok\n", "text/plain");
    });

    // Switches for a person at the terminal or a script: group, fault and its value. Everything
    // is checked before anything changes.
    s.Post("/control", [this](const httplib::Request& req, httplib::Response& res) {
        const nlohmann::json body = ParseBounded(req.body);
        if (!body.is_object())
            return JsonAnswer(res, 400,
                              {{"error",
                                "expected a JSON object such as {\"group\": \"test_a\", "
                                "\"fault\": \"delay\", \"value\": 3000}"}});
        // Refusing unknown keys makes a typing error visible: {"falt": "delay"} gets a 400 instead
        // of a 200 that changed nothing.
        for (const auto& [key, v] : body.items())
            if (key != "group" && key != "fault" && key != "value")
                return JsonAnswer(res, 400,
                                  {{"error", "unknown switch " + Quoted(key) +
                                                 "; /control takes group, fault and value"}});
        // Held to the end, so two calls that each set a different switch cannot undo one another.
        // Nothing below may call a method that takes this mutex, such as Document or SetFault.
        std::lock_guard lock(mutex_);
        // The locals start from the current state, so a switch left out of the request keeps its
        // setting. An empty object changes nothing and reads the state back.
        std::string group = activeGroup_;
        if (body.contains("group")) {
            const auto& g = body["group"];
            if (!g.is_string() || !IsGroupName(g.get_ref<const std::string&>()))
                return JsonAnswer(res, 400, {{"error", "group is " + std::string(kGroupNameRule)}});
            group = g.get<std::string>();
        }
        ConfigFault fault = fault_;
        int value = faultValue_;
        if (body.contains("fault")) {
            const auto named = body["fault"].is_string()
                                   ? ConfigFaultFromName(body["fault"].get<std::string>())
                                   : std::nullopt;
            if (!named)
                return JsonAnswer(res, 400,
                                  {{"error",
                                    "fault is one of none, delay, fail, throttle, "
                                    "malformed, truncated, close, hang"}});
            fault = *named;
            // The old value belonged to the old fault and may mean something else now. After a
            // delay of 3000, {"fault": "throttle"} gives throttle with 0, not a wait of 3000
            // seconds.
            value = 0;
        }
        if (body.contains("value")) {
            // The upper bound depends on the fault, so this has to come after the fault is
            // settled. A value sent alone is checked against the fault already in force.
            auto checked = WholeNumberWithin(body["value"], "value", 0, MaxValueOf(fault));
            if (!checked)
                return JsonAnswer(res, 400,
                                  {{"error", checked.error() + " for the " +
                                                 std::string(ToString(fault)) + " fault"}});
            value = checked.value();
        }
        // From here on nothing can be rejected, so the three switches change together; each
        // earlier return left them untouched.
        activeGroup_ = group;
        fault_ = fault;
        faultValue_ = value;
        // Reports the stored state, so a caller who sent one switch also sees the other two.
        JsonAnswer(res, 200,
                   {{"group", activeGroup_},
                    {"fault", std::string(ToString(fault_))},
                    {"value", faultValue_}});
    });
}

}  // namespace services
