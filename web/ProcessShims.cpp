// What the C library cannot do in a page. A page starts no programs: the desktop's opener
// (xdg-open) links against posix_spawnp and is never used, since the web game installs the
// browser's own opener (web/main.cpp).
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}

// The installed memory the game asks about: the browser's own rough figure
// (navigator.deviceMemory, in gigabytes, Chromium only), or "unknown" elsewhere.
#include <emscripten.h>
#include <sys/sysinfo.h>

EM_JS(double, web_device_memory_gb, (), {
    return (typeof navigator !== 'undefined' && navigator.deviceMemory) ? navigator.deviceMemory : 0;
});

extern "C" int sysinfo(struct sysinfo* info) {
    const double gb = web_device_memory_gb();
    if (gb <= 0) {
        errno = ENOSYS;
        return -1;
    }
    *info = {};
    info->mem_unit = 1024 * 1024;
    info->totalram = static_cast<unsigned long>(gb * 1024);
    return 0;
}
