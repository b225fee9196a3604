#pragma once
// An SDL2 window with an OpenGL ES 3.0 context current on this thread.
#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;

namespace crown::render {

struct WindowSettings {
    std::string title = "crownrun";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // an off-screen window (benchmarks, tests)
    bool vsync = true;
};

class Window {
public:
    // Null, with the reason in `error`, when there is no display or SDL cannot
    // make a window with an ES 3 context.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // Window size in screen coordinates (what mouse events report).
    engine::Vec2 size() const;
    // Drawable size in pixels (differs from size() on high-density screens).
    engine::Vec2 drawableSize() const;
    // Dots per inch of the display the window is on; 96 when SDL cannot tell.
    float dpi() const;
    bool vsync() const { return vsync_; }
    bool fullscreen() const;
    void setFullscreen(bool on);
    void swap();

private:
    Window(SDL_Window* window, void* context, bool vsync)
        : window_(window), context_(context), vsync_(vsync) {}
    SDL_Window* window_;
    void* context_;
    bool vsync_;
};

}  // namespace crown::render
