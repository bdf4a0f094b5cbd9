/*
 * Fits the design area into the device frame without cropping it: the tighter axis sets the scale
 * and the other axis gains the spare length. The stored values are the 640 × 960 defaults until
 * setupVisibleRect has run.
 */
#include "core/CMVisibleRect.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

#include <algorithm>

using namespace engine;

Size CMVisibleRect::designSize_{640, 960};
float CMVisibleRect::realDesignScale_ = 1;
Size CMVisibleRect::realDesignSize_{640, 960};
Vec2 CMVisibleRect::designOffset_;

void CMVisibleRect::setupVisibleRect(float designWidth, float designHeight) {
    designSize_ = {designWidth, designHeight};
    GLView* view = Director::getInstance()->getOpenGLView();
    Size frame = view ? view->getFrameSize() : designSize_;
    // A 1280 × 2400 frame for 640 × 960 gives min(2, 2.5) = 2, so the scale is 0.5, the real size
    // 640 × 1200 and the offset (0, 120).
    float fit = std::min(frame.width / designWidth, frame.height / designHeight);
    realDesignScale_ = 1 / fit;
    realDesignSize_ = {frame.width / fit, frame.height / fit};
    designOffset_ = {(realDesignSize_.width - designWidth) * 0.5f, (realDesignSize_.height - designHeight) * 0.5f};
    if (view) view->setDesignResolutionSize(realDesignSize_.width, realDesignSize_.height, ResolutionPolicy::NoBorder);
}

Vec2 CMVisibleRect::getCenterOfScene() {
    Size visible = Director::getInstance()->getVisibleSize();
    return {visible.width * 0.5f, visible.height * 0.5f};
}
