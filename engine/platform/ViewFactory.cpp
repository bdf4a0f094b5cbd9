#include "engine/platform/ViewFactory.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/SdlView.h"

#include <cstdlib>
#include <string_view>

namespace engine {

namespace {
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
} // namespace

GLView* createDefaultView(Size frameSize, const std::string& title) {
    const char* headless = std::getenv("LOLLIPOP_HEADLESS");
    bool forceHeadless = headless && std::string_view(headless) == "1";
    if (!forceHeadless && (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))) {
        GLContextAttrs attributes = Application::getInstance() ? Application::getInstance()->initGLContextAttrs()
                                                               : GLContextAttrs{};
        if (GLView* window = SdlView::create(frameSize, title, attributes)) {
            log::info("view", "drawing in a window");
            return window;
        }
        log::warn("view", "no window could be opened; drawing headless");
    }
    if (GLView* offscreen = HeadlessView::create(frameSize)) {
        log::info("view", "drawing headless");
        return offscreen;
    }
    log::error("view", "no GL view could be made; running without drawing");
    return NullView::create(frameSize);
}

} // namespace engine
