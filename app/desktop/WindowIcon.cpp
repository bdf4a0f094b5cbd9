/*
 * Decodes the packaged icon picture and hands its size and pixels to the SDL window; a view of
 * another kind is turned away before the picture is loaded.
 */
#include "WindowIcon.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/SdlView.h"
#include "engine/render/Image.h"

const char* const kWindowIconFile = "studio/desktop/window-icon.png";

bool giveWindowTheGameIcon(engine::GLView& view, const std::string& resourceRoot) {
    auto* window = dynamic_cast<engine::SdlView*>(&view);
    if (!window) return false;
    // A slash is added only where it is missing: "res" becomes "res/", while "res/" and an empty
    // root stay as they are.
    const std::string root = resourceRoot.empty() || resourceRoot.back() == '/' ? resourceRoot : resourceRoot + "/";
    engine::RefPtr<engine::Image> icon = engine::Image::createWithFile(root + kWindowIconFile);
    if (!icon) {
        engine::log::warn("window", std::string("no icon for the window: ") + kWindowIconFile + " cannot be read");
        return false;
    }
    return window->setIcon(icon->getWidth(), icon->getHeight(), icon->getData());
}
