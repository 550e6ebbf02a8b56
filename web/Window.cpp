// desktop::Window for the browser: the page's canvas with a WebGL2 (OpenGL ES 3.0) context.
// Replaces app/sdl/Window.cpp in the web build; the renderers above it are the desktop's.
#include "app/sdl/Window.h"

#include <SDL2/SDL.h>
#include <emscripten/html5.h>

#include "app/gl/Gl.h"

namespace desktop {

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const WindowSettings& s, std::string& error) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The canvas is drawn at the device's pixel density: multisampling would cost more than it
    // shows.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    window_ = SDL_CreateWindow("Ragdoll Sandbox", 0, 0, s.width, s.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open the canvas: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("this browser offers no WebGL2: ") + SDL_GetError();
        return false;
    }
    std::string missing;
    if (!gl::Load(missing)) {
        error = "WebGL2 lacks " + missing;
        return false;
    }
    vsync_ = true;  // the browser paces frames with requestAnimationFrame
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
    // The browser presents the canvas when the frame's callback returns.
}

std::string Window::RendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace desktop
