#pragma once
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class Node;
class RenderTexture;
} // namespace engine

// How much food is left on screen: nodes drawn into an off-screen picture whose visible pixels are counted.
//
// A pixel is food a child can see when its alpha is above 10 and it is not pure black: faint anti-aliased fringes
// and the black of nothing-drawn-there never count.
class FoodPicture {
public:
    FoodPicture();
    ~FoodPicture();
    FoodPicture(const FoodPicture&) = delete;
    FoodPicture& operator=(const FoodPicture&) = delete;

    static constexpr std::uint8_t kMaxInvisibleAlpha = 10;

    // The visible pixels of an RGBA picture in one pass; 0 for a null or empty picture.
    static std::uint64_t countVisiblePixels(const engine::Image* picture);

    struct Drawing {
        engine::Node* node = nullptr;
        engine::AffineTransform parentTransform; // where the node's parent puts it
    };

    // Draws the nodes in order, each with its children, into a transparent picture of `area` (design units, one
    // pixel each, lower left at the area's origin) and reads it back, premultiplied (enough for counting). Null and
    // a log line when no picture of that size can be made. The frame buffer is kept for the next measurement of the
    // same size.
    engine::Image* draw(const std::vector<Drawing>& drawings, const engine::Rect& area);

private:
    engine::RefPtr<engine::RenderTexture> target_;
};
