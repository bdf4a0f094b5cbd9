#pragma once
#include "engine/base/Math.h"

#include <string>

namespace engine {

class GLView;

// The view the program should draw into: a window when a display exists (DISPLAY or WAYLAND_DISPLAY set, SDL video
// starts, and LOLLIPOP_HEADLESS is not "1"), the headless EGL view otherwise, and the null view as the last resort
// (a log line says which was chosen and why). Autoreleased; never null.
GLView* createDefaultView(Size frameSize, const std::string& title);

} // namespace engine
