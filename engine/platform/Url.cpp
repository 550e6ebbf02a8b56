/*
 * Hands a web address to the desktop by starting a separate xdg-open process and carrying on
 * without waiting for it. Open decides in order: an empty address fails, an installed opener takes
 * over, a leading '-' is refused, and without a display the address is only logged. Otherwise
 * Spawn starts the program and remembers its process id, which a later Spawn reaps.
 */
#include "engine/platform/Url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/AppIdentity.h"

extern char** environ;

namespace engine {

namespace {
std::function<bool(std::string_view)>& Opener() {
    static std::function<bool(std::string_view)> opener;
    return opener;
}

// Started openers not yet reaped; the game never waits for a browser.
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

void ReapFinished() {
    std::erase_if(Children(), [](pid_t pid) {
        int status = 0;
        // waitpid gives 0 while the child still runs, its pid once it has ended and -1 when it
        // cannot be waited for; the last two both drop the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool Spawn(std::string_view url) {
    ReapFinished();
    std::vector<std::string> args = Url::OpenerArguments(url);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawnp needs the list to end in null, and its pointers lead into args, which must stay
    // untouched until the call returns.
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Warning("url: could not start xdg-open for " + std::string(url));
        return false;
    }
    Children().push_back(pid);
    return true;
}
}  // namespace

std::vector<std::string> Url::OpenerArguments(std::string_view url) {
    // "--" is not understood by xdg-open; an address that starts with '-' is refused in Open.
    return {"xdg-open", std::string(url)};
}

bool Url::Open(std::string_view url) {
    if (url.empty()) return false;
    if (Opener()) return Opener()(url);
    if (url.front() == '-') {
        Log::Warning("url: refusing an address that reads as an option: " + std::string(url));
        return false;
    }
    if (!HasDisplay()) {
        Log::Info("url: would open " + std::string(url));
        return true;
    }
    return Spawn(url);
}

void Url::SetOpener(std::function<bool(std::string_view)> opener) {
    Opener() = std::move(opener);
}

std::string Url::ApplicationId() {
    return AppIdentity::Current().id;
}

}  // namespace engine
