#include "engine/testing/Screenshot.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

Image* captureView(GLView& view) {
    if (!view.hasGLContext()) {
        log::error("screenshot", "the view does not draw (" + view.describe() + "); nothing to capture");
        return nullptr;
    }
    view.makeCurrent();
    // Commands queued since the last frame (render textures drawn from logic) belong to the next frame, not this one.
    // The frame alone, without the bars around it.
    const Size frame = view.getFrameSize();
    const Vec2 origin = view.getFrameOrigin();
    return Renderer::readPixels({origin.x, origin.y, frame.width, frame.height});
}

bool saveScreenshot(GLView& view, const std::string& fullPath) {
    Image* picture = captureView(view);
    if (!picture) return false;
    if (!picture->saveToFile(fullPath)) return false;
    log::info("screenshot", "saved " + fullPath);
    return true;
}

} // namespace engine
