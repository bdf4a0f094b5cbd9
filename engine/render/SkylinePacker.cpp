/*
 * Packs rectangles by keeping the skyline as segments that run left to right without gaps from 0
 * to the width. insert() tries each segment's left edge through fitAt(), picks a place, then
 * rebuilds the list around it. Space that ends up under the skyline is never offered again, and
 * placed rectangles stay where they are. An area of no width has no segments, so nothing fits.
 */
#include "engine/render/SkylinePacker.h"

#include <algorithm>
#include <climits>

namespace engine {

SkylinePacker::SkylinePacker(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    if (width_ > 0) skyline_.push_back({0, 0, width_});
}

int SkylinePacker::fitAt(std::size_t first, int width, int height) const {
    const int x = skyline_[first].x;
    if (x + width > width_) return -1;
    int y = 0;
    // The rectangle rests on the deepest segment under its span: over heights 3 and 5, y is 5.
    for (std::size_t i = first; i < skyline_.size() && skyline_[i].x < x + width; ++i) y = std::max(y, skyline_[i].y);
    return y + height <= height_ ? y : -1;
}

std::optional<SkylinePacker::Place> SkylinePacker::insert(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    std::size_t best = skyline_.size();
    int bestTop = INT_MAX, bestY = 0;
    for (std::size_t i = 0; i < skyline_.size(); ++i) {
        int y = fitAt(i, width, height);
        if (y < 0) continue;
        // Lowest top edge first, which keeps the skyline flat; ties go to the leftmost place.
        if (y + height < bestTop) {
            best = i;
            bestTop = y + height;
            bestY = y;
        }
    }
    if (best == skyline_.size()) return std::nullopt;

    const Place place{skyline_[best].x, bestY, width, height};
    // The new segment covers [x, x + width); the segments under it are cut back or removed.
    const int right = place.x + width;
    std::vector<Segment> next;
    next.reserve(skyline_.size() + 1);
    for (std::size_t i = 0; i < best; ++i) next.push_back(skyline_[i]);
    // In an empty area 10 wide, a 4×3 rectangle gives {0, 3, 4}, and the old {0, 0, 10} is cut to
    // {4, 0, 6}.
    next.push_back({place.x, bestTop, width});
    for (std::size_t i = best; i < skyline_.size(); ++i) {
        Segment s = skyline_[i];
        const int end = s.x + s.width;
        if (end <= right) continue;
        if (s.x < right) {
            s.width = end - right;
            s.x = right;
        }
        next.push_back(s);
    }
    // Neighbours at the same height become one segment.
    skyline_.clear();
    for (const Segment& s : next) {
        if (!skyline_.empty() && skyline_.back().y == s.y) skyline_.back().width += s.width;
        else skyline_.push_back(s);
    }
    // Widened before multiplying, so a large area does not overflow int.
    usedArea_ += static_cast<long long>(width) * height;
    return place;
}

double SkylinePacker::occupancy() const {
    const double area = static_cast<double>(width_) * height_;
    return area > 0 ? static_cast<double>(usedArea_) / area : 0;
}

} // namespace engine
