#include "app/sdl/Window.h"

#include <SDL2/SDL.h>

#include "app/gl/Gl.h"

namespace desktop {

namespace {

#ifdef __EMSCRIPTEN__
// The page's canvas with a WebGL2 (OpenGL ES 3.0) context.
constexpr const char* kGlName = "WebGL2";

bool OpenContext(const WindowSettings& s, SDL_Window*& window, SDL_GLContext& context,
                 std::string& error) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The canvas is drawn at the device's pixel density: multisampling would cost more than it
    // shows.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    window = SDL_CreateWindow("Ragdoll Sandbox", 0, 0, s.width, s.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open the canvas: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("this browser offers no WebGL2: ") + SDL_GetError();
        return false;
    }
    return true;
}
#else
// A desktop window with an OpenGL 3.3 core context.
constexpr const char* kGlName = "the OpenGL driver";

bool OpenContext(const WindowSettings& s, SDL_Window*& window, SDL_GLContext& context,
                 std::string& error) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = s.width, height = s.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (s.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the screen's size from the start: without a window manager nobody resizes
        // it, while SDL would report the screen's size as its drawable size.
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            width = mode.w;
            height = mode.h;
            x = y = 0;
        }
    }
    // Multisampled first; some drivers and virtual displays refuse it, so try again without.
    for (int samples : {std::max(s.samples, 0), 0}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow("Ragdoll Sandbox", x, y, width, height, flags);
        if (!window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (context) break;
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !context) {
        error += "; the game needs OpenGL 3.3 (Mesa's llvmpipe will do: install libgl1-mesa-dri)";
        return false;
    }
    return true;
}
#endif

}  // namespace

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const WindowSettings& s, std::string& error) {
    if (!OpenContext(s, window_, context_, error)) return false;
    std::string missing;
    if (!gl::Load(missing)) {
        error = std::string(kGlName) + " lacks " + missing;
        return false;
    }
#ifdef __EMSCRIPTEN__
    vsync_ = true;  // the browser paces frames with requestAnimationFrame
#else
    vsync_ = s.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
#endif
    error.clear();
    return true;
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::Swap() {
#ifndef __EMSCRIPTEN__
    // The browser presents the canvas itself when the frame's callback returns.
    SDL_GL_SwapWindow(window_);
#endif
}

std::string Window::RendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace desktop
