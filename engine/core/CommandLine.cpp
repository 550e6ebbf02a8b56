#include "engine/core/CommandLine.h"

#include <algorithm>

namespace engine {

namespace {
// The flags' help starts in this column when the name and placeholder fit before it.
constexpr int kHelpColumn = 17;

std::string Head(const Flag& f) {
    return f.value.empty() ? f.name : f.name + " " + f.value;
}
}  // namespace

void PrintUsage(const CommandLine& line, std::FILE* out) {
    // The usage line wraps under the program's name before this width.
    constexpr size_t kWidth = 100;
    std::string usage = "usage: " + line.program;
    const size_t indent = usage.size();
    size_t lineStart = 0;
    for (const Flag& f : line.flags) {
        const std::string item = " [" + Head(f) + "]";
        if (usage.size() - lineStart + item.size() > kWidth) {
            usage += "\n" + std::string(indent, ' ');
            lineStart = usage.size() - indent;
        }
        usage += item;
    }
    std::fprintf(out, "%s\n", usage.c_str());
    if (!line.summary.empty()) std::fprintf(out, "%s\n", line.summary.c_str());
    for (const Flag& f : line.flags) {
        const std::string head = Head(f);
        std::string text = "  " + head;
        // A long head takes a line of its own; the help starts in its column below it.
        text += static_cast<int>(text.size()) + 1 > kHelpColumn
                    ? "\n" + std::string(kHelpColumn, ' ')
                    : std::string(kHelpColumn - text.size(), ' ');
        for (char c : f.help) {
            text += c;
            if (c == '\n') text += std::string(kHelpColumn, ' ');
        }
        std::fprintf(out, "%s\n", text.c_str());
    }
    std::fprintf(out, "  %-*s%s\n", kHelpColumn - 2, "--help", "print this text and exit");
}

ParseOutcome ParseCommandLine(int argc, char** argv, const CommandLine& line) {
    // A flag listed twice (two tables joined, a copy left behind) would show twice in the usage
    // and only the first would ever apply: the table is refused before anything is read.
    for (auto f = line.flags.begin(); f != line.flags.end(); ++f)
        if (std::any_of(line.flags.begin(), f, [&](const Flag& g) { return g.name == f->name; })) {
            std::fprintf(stderr, "the option table lists '%s' twice\n", f->name.c_str());
            return ParseOutcome::Error;
        }
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            PrintUsage(line);
            return ParseOutcome::Help;
        }
        const auto flag = std::find_if(line.flags.begin(), line.flags.end(),
                                       [&](const Flag& f) { return f.name == a; });
        if (flag == line.flags.end()) {
            std::fprintf(stderr, "unknown option '%s'\n", argv[i]);
            PrintUsage(line, stderr);
            return ParseOutcome::Error;
        }
        std::string_view value;
        if (!flag->value.empty()) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value (%s)\n", flag->name.c_str(),
                             flag->value.c_str());
                return ParseOutcome::Error;
            }
            value = argv[++i];
        }
        if (std::string error = flag->apply(value); !error.empty()) {
            // A message that names its flag itself is printed as it is.
            if (!error.starts_with(flag->name)) error = flag->name + " " + error;
            std::fprintf(stderr, "%s\n", error.c_str());
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

std::optional<int> ExitCode(ParseOutcome outcome) {
    switch (outcome) {
        case ParseOutcome::Run:
            return std::nullopt;
        case ParseOutcome::Help:
            return 0;
        case ParseOutcome::Error:
            break;
    }
    return 2;
}

Flag SwitchFlag(std::string name, std::string help, bool& on) {
    return {std::move(name), "", std::move(help), [&on](std::string_view) {
                on = true;
                return std::string();
            }};
}

Flag TextFlag(std::string name, std::string value, std::string help, std::string& out) {
    return {std::move(name), std::move(value), std::move(help),
            [&out](std::string_view v) -> std::string {
                if (v.empty()) return "takes a value, got an empty text";
                out = v;
                return {};
            }};
}

}  // namespace engine
