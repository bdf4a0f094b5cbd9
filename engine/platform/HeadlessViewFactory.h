#pragma once
#include "engine/base/Math.h"

namespace engine {

class GLView;

// An off-screen OpenGL ES view of the given frame size (EGL, no display), autoreleased; null when EGL cannot
// give a context (a log line says why).
GLView* createHeadlessView(Size frameSize);

} // namespace engine
