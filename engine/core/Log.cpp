/*
 * Sends each log line to stderr and to the registered hooks, with one process-wide state behind
 * the static functions. Disabling the log silences both outputs, while the console switch affects
 * stderr alone. LogCapture registers a hook that points at itself and removes it on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct LogState {
    bool enabled = true;
    bool console = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (!s.enabled) return;
    if (s.console) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        // The explicit length is needed because a string_view may not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    // Copy so a hook may add or remove hooks while it runs.
    auto sinks = s.sinks;
    // A hook removed during this walk still receives the current message, and one added sees only
    // later messages.
    for (auto& [id, sink] : sinks) sink(level, message);
}

void Log::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Log::Enabled() {
    return State().enabled;
}
void Log::SetConsole(bool console) {
    State().console = console;
}
bool Log::Console() {
    return State().console;
}

int Log::AddCapture(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Returns the id just stored, then advances, so the first hook gets 1 and removed ids are not
    // handed out again.
    return s.nextId++;
}

void Log::RemoveCapture(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture()
    : id_(Log::AddCapture([this](LogLevel, std::string_view m) { lines_.emplace_back(m); })) {}
LogCapture::~LogCapture() {
    Log::RemoveCapture(id_);
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
