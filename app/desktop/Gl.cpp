/*
 * Looks up each listed GL function through SDL and collects the names not found; a GL context must
 * be current first.
 */
#include "desktop/Gl.h"

#include <SDL2/SDL_video.h>

namespace gl {

bool Load(std::string& missing) {
    missing.clear();
#define DESKTOP_GL_LOAD(type, name)                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    DESKTOP_GL_FUNCTIONS(DESKTOP_GL_LOAD)
#undef DESKTOP_GL_LOAD
    return missing.empty();
}

}  // namespace gl
