/*
 * Resizes an SDL window directly through Xlib, on SDL's own display connection.
 */
#include "X11Resize.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

std::string resizeAsWindowManager(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return SDL_GetError();
    if (info.subsystem != SDL_SYSWM_X11) return "the window is not an X11 window";
    XResizeWindow(info.info.x11.display, info.info.x11.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    // Xlib only buffers the request: this waits until the server has handled it, and False keeps
    // queued events for SDL.
    XSync(info.info.x11.display, False);
    return {};
}
