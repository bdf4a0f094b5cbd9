#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenRect placeWindow(ScreenRect usableArea, WindowBorders borders, float aspect) {
    if (!std::isfinite(aspect) || aspect <= 0) aspect = 1;
    const int roomW = std::max(kSmallestWindowSide, usableArea.width - borders.left - borders.right);
    const int roomH = std::max(kSmallestWindowSide, usableArea.height - borders.top - borders.bottom);
    int width = roomW, height = static_cast<int>(std::lround(roomW / aspect));
    if (height > roomH) {
        height = roomH;
        width = std::min(roomW, static_cast<int>(std::lround(roomH * aspect)));
    }
    // An area too small for the smallest window: its aspect is kept, its outside reaches out of the area.
    if (width < kSmallestWindowSide) {
        width = kSmallestWindowSide;
        height = static_cast<int>(std::lround(width / aspect));
    }
    if (height < kSmallestWindowSide) {
        height = kSmallestWindowSide;
        width = static_cast<int>(std::lround(height * aspect));
    }
    // The outside centred in the area; never above or left of it, where the title bar would be out of reach.
    const int outsideW = width + borders.left + borders.right, outsideH = height + borders.top + borders.bottom;
    const int left = usableArea.x + std::max(0, (usableArea.width - outsideW) / 2);
    const int top = usableArea.y + std::max(0, (usableArea.height - outsideH) / 2);
    return {left + borders.left, top + borders.top, width, height};
}

} // namespace engine
