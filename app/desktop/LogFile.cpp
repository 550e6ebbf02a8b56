/*
 * Copies log lines into desktop.log through a capture that holds this object and is therefore
 * removed in the destructor; without a usable folder or file nothing is registered.
 */
#include "app/desktop/LogFile.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"

namespace desktop {

LogFile::LogFile() {
    engine::Result<std::filesystem::path> dir = engine::DataDir::Ensure();
    if (!dir) return;
    file_.open(dir.value() / "desktop.log", std::ios::trunc);
    if (!file_) return;
    id_ = engine::Log::AddCapture([this](engine::LogLevel level, std::string_view line) {
        const char* tag = level == engine::LogLevel::Error     ? "error: "
                          : level == engine::LogLevel::Warning ? "warning: "
                                                               : "";
        file_ << tag << line << '\n';
        // Flushed line by line, so what was logged survives a crash.
        file_.flush();
    });
}

LogFile::~LogFile() {
    if (id_ >= 0) engine::Log::RemoveCapture(id_);
}

}  // namespace desktop
