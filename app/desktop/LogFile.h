#pragma once
// The log also goes to a file in the data directory, fresh each launch, for bug reports.
#include <fstream>

namespace desktop {

/// Writes every log line to <data dir>/desktop.log while it lives.
class LogFile {
public:
    LogFile();
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    std::ofstream file_;
    int id_ = -1;
};

}  // namespace desktop
