#pragma once
#include "engine/base/Math.h"

#include <string>

namespace engine {

class GLView;

// A window to draw into when a display exists (DISPLAY or WAYLAND_DISPLAY set, SDL video starts, and
// LOLLIPOP_HEADLESS is not "1"); null otherwise, with a log line saying why. Autoreleased. Programs without a window
// draw headless through the headless driver, which makes the one off-screen view of the run.
GLView* createWindowView(Size frameSize, const std::string& title);

} // namespace engine
