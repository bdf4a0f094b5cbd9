/*
 * Applies Pythagoras to the running view's frame: 1200 by 1600 pixels is 2000 corner to corner,
 * which at 400 dots per inch gives 5 inches.
 */
#include "systemfunction/DeviceInfo.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

#include <cmath>

using namespace engine;

float DeviceInfo::getDiagonal() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        log::warn("device", "no view: the screen diagonal is unknown");
        return 0;
    }
    const float dpi = view->getDensity();
    // Written as a negation so that a NaN density is refused along with zero and negative ones.
    if (!(dpi > 0)) {
        log::warn("device", "the display reports no density: the screen diagonal is unknown");
        return 0;
    }
    const Size pixels = view->getFrameSize();
    return std::sqrt(pixels.width * pixels.width + pixels.height * pixels.height) / dpi;
}
