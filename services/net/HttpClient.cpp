/*
 * Runs each HTTP request on a thread of its own with libcurl and posts the response to the
 * main-thread queue. Send starts a worker, PerformBlocking does the transfer, and curl calls
 * OnBody, OnHeader and OnProgress with a shared Transfer while it runs. Workers stay in a list
 * guarded by mutex_ until a later Send reaps them or the destructor joins them. Two flags end
 * things early: cancel_ stops running transfers, and alive_ keeps callbacks from running after the
 * client is gone.
 */
#include "services/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace services {

namespace {

// curl_global_init is not thread-safe; the first request of the process does it once.
bool CurlReady() {
    // A local static is initialised once even when several workers arrive together; the others
    // wait for it. A failure is kept too, so it is not tried again in this process.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

}  // namespace

bool HttpClient::TransportAvailable() {
    return curl_version_info(CURLVERSION_NOW) != nullptr;
}

namespace {

// What the curl callbacks share during one transfer. The pointers are borrowed from
// PerformBlocking's caller and stack, so a Transfer must not outlive that call.
struct Transfer {
    const HttpRequest* request;
    const std::atomic<bool>* cancel;
    HttpResponse* response;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never grows past the limit. With a limit of 65536 and
    // 65000 bytes held, a chunk of 536 fits and one of 537 stops the transfer.
    if (t->response->body.size() + n > t->request->maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->response->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // curl does not end the header data with a NUL, so the view needs the explicit length.
    std::string_view line(data, n);
    // A new status line (after a redirect or a 100 Continue) starts a fresh header set.
    if (line.starts_with("HTTP/")) {
        t->response->headers.clear();
        return n;
    }
    const auto colon = line.find(':');
    // The blank line that ends the headers comes here too. It still has to return n, since any
    // other count makes curl abort.
    if (colon == std::string_view::npos) return n;
    std::string name(line.substr(0, colon));
    // Names are stored in lower case, so "Retry-After: 5" is found under "retry-after" however the
    // server spells it.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    // A repeated header overwrites the earlier one, so the last value stays.
    t->response->headers[name] = std::string(value);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A nonzero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which ErrorOf turns into
    // Cancelled. A null `cancel` means the transfer cannot be cancelled.
    return t->cancel && t->cancel->load() ? 1 : 0;
}

HttpError ErrorOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::Connect;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpError::Cancelled;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::BadUrl;
        default:
            return HttpError::Transfer;
    }
}

}  // namespace

HttpResponse PerformBlocking(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse response;
    if (!IsHttpUrl(request.url)) {
        response.error = HttpError::BadUrl;
        response.message = "\"" + request.url + "\" is not an http:// or https:// address";
        return response;
    }
    if (!CurlReady()) {
        response.error = HttpError::Transfer;
        response.message = "libcurl could not be initialised";
        return response;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = HttpError::Transfer;
        response.message = "libcurl could not make a handle";
        return response;
    }
    Transfer t{&request, cancel, &response};
    // curl writes into this buffer during the transfer, so it has to live until the handle is
    // cleaned up. It starts zeroed, so an empty text means curl gave no detail and the general
    // message is used.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals do not mix with worker threads
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // curl leaves the progress callback off by default; without this line OnProgress would not run
    // and cancelling would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_slist* headers = nullptr;
    // curl_slist_append copies the text, so the temporary strings may go at once.
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, so `request` must stay unchanged until the
        // transfer ends. The explicit size lets the body contain NUL bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(curl);
    // CURLE_OK means the exchange finished, not that the server agreed: a 404 arrives here with
    // its status and no error.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    } else {
        // The flag is looked at first because curl reports the stop in OnBody as a write error,
        // which ErrorOf would call Transfer.
        response.error = t.tooLarge ? HttpError::TooLarge : ErrorOf(code);
        response.message =
            t.tooLarge ? "the response passed " + std::to_string(request.maxBodyBytes) + " bytes"
                       : (errorText[0] ? errorText : curl_easy_strerror(code));
        response.status = 0;
        // Drops a partly received body, so a failed response does not pass for a short one.
        response.body.clear();
    }
    // The handle only points to the list, so it is freed after the transfer and not before.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

HttpClient::HttpClient(std::shared_ptr<engine::MainThreadQueue> queue) : queue_(std::move(queue)) {}

HttpClient::~HttpClient() {
    // alive_ goes first, so callbacks already queued do nothing; cancel_ then makes running
    // transfers stop, which keeps the joins below short.
    alive_->store(false);
    cancel_.store(true);
    std::list<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        // Swapping moves the list's nodes without relocating them, so the `worker` references held
        // by running threads stay valid. The joins then happen without the lock.
        workers.swap(workers_);
    }
    for (Worker& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void HttpClient::Send(HttpRequest request, Done done) {
    Reap();
    std::lock_guard lock(mutex_);
    // The thread keeps a reference to this element, which a std::list leaves in place as others
    // come and go. The lock is held until the thread is stored, so Reap cannot meet a worker that
    // has finished but has no thread yet.
    Worker& worker = workers_.emplace_back();
    worker.thread = std::thread([this, &worker, request = std::move(request),
                                 done = std::move(done), queue = queue_, alive = alive_]() mutable {
        HttpResponse response = PerformBlocking(request, &cancel_);
        if (alive->load()) {
            queue->Post([alive, done = std::move(done), response = std::move(response)] {
                // Checked again because the client may be destroyed between posting and running.
                // The flag is shared, so it can be read even then.
                if (alive->load() && done) done(response);
            });
        }
        // Set last, as the thread touches nothing of the client afterwards and Reap may erase the
        // worker once it has joined.
        worker.finished.store(true);
    });
}

int HttpClient::InFlight() const {
    std::lock_guard lock(mutex_);
    // Counts transfers, not callbacks: a request leaves the count once its response is posted,
    // perhaps before `done` has run.
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const Worker& w) { return !w.finished.load(); }));
}

void HttpClient::Reap() {
    std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->finished.load()) {
            // The worker has already set its flag, so this join waits only for the thread to exit.
            // It has to come before erase, because destroying a joinable std::thread ends the
            // program.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace services
