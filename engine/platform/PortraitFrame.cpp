/*
 * Fits a portrait frame into a surface by trying the full width first and falling back to the full
 * height.
 */
#include "engine/platform/PortraitFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

float PortraitFrame::clampAspect(float aspect) {
    if (!std::isfinite(aspect) || aspect <= 0) return kNarrowest;
    return std::clamp(aspect, kNarrowest, kWidest);
}

PortraitFrame PortraitFrame::fit(Size surface, float aspect) {
    if (!(surface.width > 0 && surface.height > 0)) return {};
    aspect = clampAspect(aspect);
    float w = surface.width, h = std::round(surface.width / aspect);
    // A 1000 x 1000 surface at aspect 0.75 would need a height of 1333, so the frame becomes 750 x
    // 1000 with its left edge at 125.
    if (h > surface.height) {
        h = surface.height;
        w = std::min(surface.width, std::round(surface.height * aspect));
    }
    return {{w, h}, {std::floor((surface.width - w) / 2), std::floor((surface.height - h) / 2)}};
}

PortraitFrame PortraitFrame::fit(Size surface) {
    return surface.height > 0 ? fit(surface, surface.width / surface.height) : PortraitFrame{};
}

} // namespace engine
