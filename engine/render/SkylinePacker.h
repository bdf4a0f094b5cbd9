#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace engine {

// Places rectangles in a fixed-size area, each as low as it fits (then leftmost), tracking the top edge of what is
// placed as a "skyline" of horizontal segments. Pure geometry: the caller adds its own padding to the sizes.
class SkylinePacker {
public:
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
    };

    SkylinePacker(int width, int height);

    // Where a `width` × `height` rectangle goes (origin at the top left, y down); nullopt when it does not fit.
    std::optional<Place> insert(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes the area taller; what is placed stays where it is.
    void growTo(int height) { height_ = std::max(height_, height); }
    // The area of the placed rectangles, over the whole area.
    double occupancy() const;
    long long usedArea() const { return usedArea_; }

private:
    struct Segment {
        int x, y, width;
    };
    // The lowest y at which `width` fits with its left edge at segment `first`; -1 when it does not.
    int fitAt(std::size_t first, int width, int height) const;

    int width_, height_;
    long long usedArea_ = 0;
    std::vector<Segment> skyline_;
};

} // namespace engine
