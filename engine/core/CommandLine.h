#pragma once
// One way to read a command line for every program of the project (the apps, the development
// server, the benchmarks): a table of flags, each with its value's placeholder, one line of help
// and what to do with the value. The table also writes --help, so a flag cannot be accepted and
// missing from the usage text or the other way round.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// One flag: its name ("--port"), the placeholder of its value ("N"; empty for a switch), its
/// help (a "\n" starts another line of it) and what to do with the value: returns an error text,
/// empty when the value is fine. The parser prints "<name> <error>", or the error alone when it
/// starts with the name.
struct Flag {
    std::string name;
    std::string value;
    std::string help;
    std::function<std::string(std::string_view value)> apply;
};

/// A program's command line: its name, what it does (one line above the flags), its flags.
struct CommandLine {
    std::string program;
    std::string summary;
    std::vector<Flag> flags;
};

/// What the program should do after parsing.
enum class ParseOutcome { Run, Help, Error };

/// Applies each flag of `argv` in order. --help and -h print the usage text on stdout; a bad
/// value prints the flag's error and an unknown flag "unknown option '<flag>'" and the usage
/// text on stderr.
ParseOutcome ParseCommandLine(int argc, char** argv, const CommandLine& line);

/// How a program that stops after parsing exits: 0 after --help, 2 for a bad command line; none
/// when it runs. `if (auto code = ExitCode(ParseCommandLine(argc, argv, line))) return *code;`
std::optional<int> ExitCode(ParseOutcome outcome);

/// Writes the usage text of `line` to `out`: the usage line, the summary, then one row per flag.
void PrintUsage(const CommandLine& line, std::FILE* out = stdout);

/// Parses all of `text` as a number of type T: plain decimal digits (with sign, point and
/// exponent for floating point), nothing before or after; no hexadecimal, no blanks.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

/// A number as a person writes it in a message: 0.5, 30, 1e+06.
template <class T>
std::string NumberText(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        const double d = static_cast<double>(v);
        // Whole numbers in full (1000000, not 1e+06).
        std::snprintf(text, sizeof text, std::fabs(d) < 1e15 && d == std::floor(d) ? "%.0f" : "%g",
                      d);
        return text;
    } else {
        return std::to_string(v);
    }
}

/// A switch that sets `on`.
Flag SwitchFlag(std::string name, std::string help, bool& on);

/// A flag whose value is any non-empty text, kept in `out`.
Flag TextFlag(std::string name, std::string value, std::string help, std::string& out);

/// A flag whose value is a number from `lo` to `hi`; the error names the range and what the
/// number is (`what`: "a number of seconds", "a level number").
template <class T>
Flag NumberFlag(std::string name, std::string value, std::string help, T& out, T lo, T hi,
                std::string what) {
    auto apply = [&out, lo, hi, what](std::string_view v) -> std::string {
        T parsed{};
        if (ParseNumber(v, parsed) && parsed >= lo && parsed <= hi) {
            out = parsed;
            return {};
        }
        return "takes " + what + " from " + NumberText(lo) + " to " + NumberText(hi) + ", got '" +
               std::string(v) + "'";
    };
    return {std::move(name), std::move(value), std::move(help), std::move(apply)};
}

}  // namespace engine
