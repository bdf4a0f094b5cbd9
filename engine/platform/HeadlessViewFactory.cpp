#include "engine/platform/HeadlessViewFactory.h"
#include "engine/base/Log.h"

namespace engine {

// Replaced by the EGL view.
GLView* createHeadlessView(Size) {
    log::warn("view", "headless rendering is not available in this build");
    return nullptr;
}

} // namespace engine
