/*
 * Opens an SDL window with an OpenGL ES context and wraps the calls made on it. open() starts the
 * video subsystem, sets the context attributes, then creates the window and its context, undoing
 * the earlier steps when one of these fails; the destructor takes the same steps backwards. A
 * count of users keeps SDL running until the last window is gone.
 */
#include "render/Window.h"

#include <SDL.h>

#include "render/HudLayout.h"

namespace crown::render {

namespace {
// SDL's video subsystem is shared by every window of the process.
int gVideoUsers = 0;

bool startVideo(std::string& error) {
    // Only the first user starts SDL. The count is a plain int, so windows have to be opened and
    // closed on one thread.
    if (gVideoUsers++ > 0) return true;
    // Touch screens report fingers; the mouse events SDL would synthesise
    // from them would count every touch twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start its video subsystem: ") + SDL_GetError();
        // A failed start counts no user, so the next attempt calls SDL_Init again and the caller
        // must not call stopVideo().
        gVideoUsers = 0;
        SDL_Quit();
        return false;
    }
    return true;
}

void stopVideo() {
    if (--gVideoUsers == 0) SDL_Quit();
}
}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    if (!startVideo(error)) return nullptr;
    // SDL chooses the window's pixel format from these attributes, so they are set before the
    // window is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Desktop fullscreen keeps the display's current mode instead of switching it to the width and
    // height asked for.
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!window) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        stopVideo();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("SDL could not make an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        stopVideo();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // Records whether vsync was really granted: SDL_GL_SetSwapInterval returns 0 on success, so a
    // refusal leaves this false even when the settings ask for it.
    bool vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return std::unique_ptr<Window>(new Window(window, context, vsync));
}

Window::~Window() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    stopVideo();
}

engine::Vec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float Window::dpi() const {
    float ddpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window_);
    // A window on no known display, a failed query, and a zero or NaN density all end in the
    // fallback.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0.0f))
        return 96.0f;
    return windowUnitsPerInch(ddpi, size(), drawableSize());
}

bool Window::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this one test also
    // covers the mode that setFullscreen() uses.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace crown::render
