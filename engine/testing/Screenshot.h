#pragma once
#include <string>

namespace engine {

class GLView;
class Image;

// The picture a view holds now (its whole frame, top row first), as the last frame left it. Works for views whose
// frame survives swapping buffers (the headless view); a window view is read with Renderer::requestFrameCapture
// instead, before its buffers swap. Null and a log line when the view does not draw. Autoreleased.
Image* captureView(GLView& view);
// captureView, saved as PNG (or JPEG by the extension) through a temporary file renamed into place.
bool saveScreenshot(GLView& view, const std::string& fullPath);

} // namespace engine
