#pragma once
#include "engine/base/Math.h"

namespace engine {

class GLView;

// An off-screen OpenGL ES view drawing a picture of the surface's size (EGL, no display), autoreleased; the frame is
// all of it, or with portraitFrame the game's portrait frame between bars (PortraitFrame). Null when EGL cannot give
// a context (a log line says why).
GLView* createHeadlessView(Size surface, bool portraitFrame = false);

} // namespace engine
