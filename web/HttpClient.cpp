// services::HttpClient for the browser: each request goes through the browser's fetch
// (emscripten_fetch), whose callbacks already run on the main thread between frames, so no
// worker threads exist. Replaces services/net/HttpClient.cpp in the web build.
#include "services/net/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace services {

namespace {

// What one fetch carries until its callback; owned by the fetch's userData.
struct Pending {
    HttpClient::Done done;
    std::shared_ptr<std::atomic<bool>> alive;
    std::atomic<bool>* finished;
    std::size_t maxBody;
    HttpRequest request;  // keeps the header strings alive while the fetch runs
    std::vector<const char*> headerPointers;
};

std::map<std::string, std::string> ParseHeaders(emscripten_fetch_t* fetch) {
    std::map<std::string, std::string> out;
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    std::string raw(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
    std::istringstream lines(raw.c_str());
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        out[name] = value;
    }
    return out;
}

void Finish(emscripten_fetch_t* fetch, bool ok) {
    auto* p = static_cast<Pending*>(fetch->userData);
    HttpResponse r;
    if (fetch->status == 0) {
        // The browser gives no reason (refused, blocked by CORS, offline, or timed out).
        r.error = fetch->readyState == 4 && !ok ? HttpError::Connect : HttpError::Transfer;
        r.message = std::string("the browser could not fetch ") + p->request.url;
    } else {
        r.status = fetch->status;
        r.headers = ParseHeaders(fetch);
        if (static_cast<std::size_t>(fetch->numBytes) > p->maxBody) {
            r.error = HttpError::TooLarge;
            r.message = "the response passed " + std::to_string(p->maxBody) + " bytes";
            r.status = 0;
        } else {
            r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
    }
    // A destroyed client's list is gone too: only a live one hears of the end.
    if (p->alive->load()) {
        p->finished->store(true);
        if (p->done) p->done(r);
    }
    emscripten_fetch_close(fetch);
    delete p;
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Finish(fetch, true);
}
void OnError(emscripten_fetch_t* fetch) {
    Finish(fetch, false);
}

}  // namespace

HttpResponse PerformBlocking(const HttpRequest& request, const std::atomic<bool>*) {
    HttpResponse r;
    r.error = IsHttpUrl(request.url) ? HttpError::Transfer : HttpError::BadUrl;
    r.message = "blocking HTTP is not available in the browser; use HttpClient";
    return r;
}

HttpClient::HttpClient(std::shared_ptr<engine::MainThreadQueue> queue) : queue_(std::move(queue)) {}

HttpClient::~HttpClient() {
    // Fetches still running finish into a dead client: their `done` is skipped.
    alive_->store(false);
    cancel_.store(true);
}

void HttpClient::Send(HttpRequest request, Done done) {
    Reap();
    if (!IsHttpUrl(request.url)) {
        HttpResponse r;
        r.error = HttpError::BadUrl;
        r.message = "not an http:// or https:// address: " + request.url;
        queue_->Post([alive = alive_, done = std::move(done), r] {
            if (alive->load() && done) done(r);
        });
        return;
    }
    Worker& worker = workers_.emplace_back();
    auto* p = new Pending{std::move(done),    alive_, &worker.finished, request.maxBodyBytes,
                          std::move(request), {}};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, p->request.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, p->request.totalTimeoutMs));
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = p;
    if (p->request.method == HttpMethod::Post) {
        p->request.headers.emplace_back("Content-Type", p->request.contentType);
        attr.requestData = p->request.body.data();
        attr.requestDataSize = p->request.body.size();
    }
    for (auto& [name, value] : p->request.headers) {
        p->headerPointers.push_back(name.c_str());
        p->headerPointers.push_back(value.c_str());
    }
    p->headerPointers.push_back(nullptr);
    attr.requestHeaders = p->headerPointers.data();
    emscripten_fetch(&attr, p->request.url.c_str());
}

// fetch is part of every browser the page runs in.
bool HttpClient::TransportAvailable() {
    return true;
}

int HttpClient::InFlight() const {
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const Worker& w) { return !w.finished.load(); }));
}

void HttpClient::Reap() {
    workers_.remove_if([](const Worker& w) { return w.finished.load(); });
}

}  // namespace services
