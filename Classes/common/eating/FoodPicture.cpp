/*
 * Measures food by drawing nodes off screen and counting what shows. draw fills target_ and
 * returns its pixels as an image, which a caller passes to countVisiblePixels; the counting keeps
 * no state. target_ is the only thing carried from one measurement to the next.
 */
#include "eating/FoodPicture.h"

#include "engine/base/FrameServices.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"

#include <cmath>

using namespace engine;

FoodPicture::FoodPicture() = default;
FoodPicture::~FoodPicture() = default;

std::uint64_t FoodPicture::countVisiblePixels(const Image* picture) {
    if (!picture || picture->isEmpty()) return 0;
    const std::uint8_t* p = picture->getData();
    const std::size_t length = picture->getDataLength();
    std::uint64_t count = 0;
    // Four bytes a pixel, alpha last. The bound leaves out an incomplete pixel at the end: 10
    // bytes are read as 2 pixels.
    for (std::size_t i = 0; i + 3 < length; i += 4)
        if (p[i + 3] > kMaxInvisibleAlpha && (p[i] | p[i + 1] | p[i + 2]) != 0) ++count;
    return count;
}

Image* FoodPicture::draw(const std::vector<Drawing>& drawings, const Rect& area) {
    const int wide = static_cast<int>(std::lround(area.size.width));
    const int high = static_cast<int>(std::lround(area.size.height));
    // Sizes are compared after rounding, so a width of 1023.6 keeps a target 1024 wide.
    if (!target_ || target_->getPixelsWide() != wide || target_->getPixelsHigh() != high) {
        target_ = RenderTexture::create(wide, high);
        if (!target_) {
            log::error("eating", "cannot make a " + std::to_string(wide) + " x " + std::to_string(high) +
                                     " picture to measure the food");
            return nullptr;
        }
    }
    target_->setDrawArea({area.origin, Size{static_cast<float>(wide), static_cast<float>(high)}});
    // Clears away the last measurement, whose food would otherwise be counted again.
    target_->beginWithClear(0, 0, 0, 0);
    if (Renderer* renderer = frameServices().renderer)
        for (const Drawing& drawing : drawings)
            if (drawing.node) drawing.node->visit(renderer, drawing.parentTransform, 0);
    target_->end();
    // Flushes the renderer first. Premultiplied: a channel is 0 there exactly when it is 0 in straight alpha, and the
    // alpha is the same, so the count is too, without a division per pixel.
    return target_->newImage(RenderTexture::Alpha::Premultiplied);
}
