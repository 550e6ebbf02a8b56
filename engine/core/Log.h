#pragma once
// The engine log: one line per message, an on/off switch for release builds, and capture hooks
// so tests can read the exact lines the game writes.
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    template <class... Args>
    static void Infof(fmt::format_string<Args...> pattern, Args&&... args) {
        if (Enabled()) Info(fmt::format(pattern, std::forward<Args>(args)...));
    }
    static void Write(LogLevel level, std::string_view message);

    /// Switches all output (the console and the capture hooks) on or off.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    /// Whether lines also go to stderr; tests turn this off to keep their output quiet.
    static void SetConsole(bool console);
    static bool Console();

    /// Adds a hook that sees every line written while the log is on; returns its id.
    static int AddCapture(Sink sink);
    static void RemoveCapture(int id);
};

/// Records log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace engine
