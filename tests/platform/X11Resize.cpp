/*
 * Both functions ask SDL for the Xlib display and window behind its own, then talk to the X server
 * directly over SDL's connection.
 */
#include "X11Resize.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::string resizeAsWindowManager(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return SDL_GetError();
    if (info.subsystem != SDL_SYSWM_X11) return "the window is not an X11 window";
    XResizeWindow(info.info.x11.display, info.info.x11.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    // Waits until the server has handled the resize; False keeps queued events for SDL to read.
    XSync(info.info.x11.display, False);
    return {};
}

std::optional<std::array<unsigned char, 3>> pixelOnScreen(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // The shifts need eight bits a channel with red highest: 0x14283C gives 20, 40, 60.
    const std::array<unsigned char, 3> rgb{static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                           static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                           static_cast<unsigned char>(pixel & image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}
