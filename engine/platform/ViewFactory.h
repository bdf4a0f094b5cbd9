#pragma once
#include "engine/base/Math.h"

#include <string>

namespace engine {

class GLView;

// A window to draw into when a display exists (DISPLAY or WAYLAND_DISPLAY set, SDL video starts, and
// LOLLIPOP_HEADLESS is not "1"); null otherwise, with a log line saying why. Autoreleased. Programs without a window
// draw headless through the headless driver, which makes the one off-screen view of the run.
GLView* createWindowView(Size frameSize, const std::string& title);

// Whether createWindowView tries to open a window at all (a display is set and LOLLIPOP_HEADLESS is not "1"); the
// window may still fail to open. Always true in the browser.
bool windowMayOpen();

} // namespace engine
