/*
 * Chooses at compile time how the window is made: the page's canvas under Emscripten, an SDL
 * window elsewhere. On the desktop the environment is checked before SdlView::create is called, so
 * a headless run gets null without trying SDL. The browser build makes no such check. A window
 * that fails to open is logged as a warning and returned as null.
 */
#include "engine/platform/ViewFactory.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebView.h"
#else
#include "engine/platform/SdlView.h"
#endif

#include <cstdlib>
#include <string_view>

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {
// A variable set to an empty string counts as unset.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
} // namespace
#endif

#ifdef __EMSCRIPTEN__
// In the browser the window is the page: its canvas, whatever size the page gives it.
GLView* createWindowView(Size, const std::string&) {
    if (GLView* page = WebView::createFollowingPage()) return page;
    log::warn("view", "the page's canvas cannot draw");
    return nullptr;
}

bool windowMayOpen() { return true; }
#else
bool windowMayOpen() {
    const char* headless = std::getenv("LOLLIPOP_HEADLESS");
    // The match is exact: "0" or "true" still allows a window.
    if (headless && std::string_view(headless) == "1") {
        log::debug("view", "LOLLIPOP_HEADLESS is 1: no window");
        return false;
    }
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        log::debug("view", "no display: no window");
        return false;
    }
    return true;
}

GLView* createWindowView(Size frameSize, const std::string& title) {
    if (!windowMayOpen()) return nullptr;
    // Without an Application instance the default attributes are used.
    GLContextAttrs attributes = Application::getInstance() ? Application::getInstance()->initGLContextAttrs()
                                                           : GLContextAttrs{};
    if (GLView* window = SdlView::create(frameSize, title, attributes)) {
        log::info("view", "drawing in a window");
        return window;
    }
    log::warn("view", "no window could be opened");
    return nullptr;
}
#endif

} // namespace engine
