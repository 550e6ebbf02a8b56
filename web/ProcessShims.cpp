// A page starts no programs: the desktop's opener (xdg-open) links against this and is never
// used, since the web game installs the browser's own opener (web/main.cpp).
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
