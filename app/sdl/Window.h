#pragma once
// The game window with its OpenGL 3.3 core context; in the browser, the page's canvas with a
// WebGL2 context.
#include <string>

struct SDL_Window;

namespace desktop {

/// How the window opens.
struct WindowSettings {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Waits for the display's refresh on swap when the driver can.
    bool vsync = true;
    /// Samples per pixel of the window's framebuffer (0: none; a scaled scene brings its own
    /// smoothing, so it asks for none).
    int samples = 4;
};

/// The SDL window and the OpenGL context drawn into it.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and its context, with 4x multisampling when the driver offers it;
    /// false with the reason (and what to do about it) in `error`.
    bool Open(const WindowSettings& settings, std::string& error);
    SDL_Window* Handle() const { return window_; }
    /// Size of the drawing surface in pixels.
    void DrawableSize(int& width, int& height) const;
    /// Size of the window in screen coordinates (mouse events use these).
    void WindowSize(int& width, int& height) const;
    /// Whether swaps wait for the display (else the app caps its own frame rate).
    bool VsyncOn() const { return vsync_; }
    /// Shows the frame just drawn.
    void Swap();
    /// The driver's own description ("llvmpipe ...", a GPU's name).
    std::string RendererName() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace desktop
