/*
 * Maps a design area onto a frame of device pixels and hands over the input gathered since the
 * last call. A new frame size, design size or policy leads to updateDesignResolution, which
 * derives the scales and the viewport that the visible area and the point conversion then read.
 * Until both sizes are set, the scales stay 1.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <new>
#include <string>

namespace engine {

void GLView::reportDrawingFailure(const std::string& why) {
    // canDraw takes a non-empty text as the failure flag, so the reason given must not be empty.
    if (!drawingFailure_.empty()) return;
    drawingFailure_ = why;
    log::error("view", why);
}

void GLView::setFrameSize(Size size) {
    frameSize_ = size;
    // Without a design size of its own, the view takes its first frame size as one and keeps it
    // through later resizes.
    if (designSize_.isZero()) designSize_ = size;
    updateDesignResolution();
}

void GLView::placeFrame(Size surface, const PortraitFrame& frame) {
    // The surface's frame origin is its lower left corner.
    setSurface(surface, {frame.topLeft.x, surface.height - frame.size.height - frame.topLeft.y});
    GLView::setFrameSize(frame.size); // the surface is sized already (a headless view's resize would redo it)
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(width > 0 && height > 0)) {
        log::warn("view", "design resolution " + std::to_string(width) + " x " + std::to_string(height) +
                              " ignored; it stays " + std::to_string(designSize_.width) + " x " +
                              std::to_string(designSize_.height));
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (frameSize_.isZero() || designSize_.isZero()) return;
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
    case ResolutionPolicy::NoBorder: scaleX_ = scaleY_ = std::max(scaleX_, scaleY_); break;
    case ResolutionPolicy::ShowAll: scaleX_ = scaleY_ = std::min(scaleX_, scaleY_); break;
    case ResolutionPolicy::FixedHeight:
        scaleX_ = scaleY_;
        // Rounding up lets the design area cover the frame: at scale 2, a frame 1001 wide gives
        // 501 units, drawn 1002 pixels wide from x = -0.5. The width asked for is overwritten.
        designSize_.width = std::ceil(frameSize_.width / scaleX_);
        break;
    case ResolutionPolicy::FixedWidth:
        scaleY_ = scaleX_;
        designSize_.height = std::ceil(frameSize_.height / scaleY_);
        break;
    case ResolutionPolicy::ExactFit: break;
    }
    float w = designSize_.width * scaleX_, h = designSize_.height * scaleY_;
    viewport_ = {(frameSize_.width - w) * 0.5f, (frameSize_.height - h) * 0.5f, w, h};
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder) return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        Size visible = getVisibleSize();
        // A 100 x 100 design on a 200 x 400 frame has scale 4, so 50 x 100 units show, starting at
        // x = 25.
        return {(designSize_.width - visible.width) * 0.5f, (designSize_.height - visible.height) * 0.5f};
    }
    return {};
}

Vec2 GLView::frameToDesign(Vec2 framePoint) const {
    float yUp = frameSize_.height - framePoint.y;
    return {(framePoint.x - viewport_.origin.x) / scaleX_, (yUp - viewport_.origin.y) / scaleY_};
}

std::vector<ViewInput> GLView::pollInput() {
    std::vector<ViewInput> input;
    // The swap empties the queue, so queued input is delivered once and comes before the
    // platform's.
    input.swap(queued_);
    collectPlatformInput(input);
    return input;
}

NullView* NullView::create(Size surface, bool portraitFrame) {
    return createInitialised(new (std::nothrow) NullView(), [&](NullView& made) {
        if (portraitFrame) made.placeFrame(surface, PortraitFrame::fit(surface));
        else made.setFrameSize(surface);
        return true;
    });
}

} // namespace engine
