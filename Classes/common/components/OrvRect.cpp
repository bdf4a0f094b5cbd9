/*
 * Derives corners, middle and diagonal angle from a rectangle once, in initData, so that
 * distanceToPoint can later pick the side a ray crosses by comparing angles. The corners serve the
 * inherited containsPoint; the other fields serve the distance. The two sets describe the same
 * rectangle, so they must be changed together, through initData.
 */
#include "components/OrvRect.h"

#include <algorithm>
#include <cmath>
#include <new>

using engine::Vec2;

OrvRect* OrvRect::create(const engine::Rect& rect) {
    auto* shape = new (std::nothrow) OrvRect();
    if (shape) shape->initData(rect);
    return engine::createInitialised(shape);
}

bool OrvRect::initData(const engine::Rect& rect) {
    points.clear();
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    origin = rect.origin;
    size = rect.size;
    center = rect.center();
    diagonalAngle = std::atan2(h / 2, w / 2);
    return true;
}

float OrvRect::distanceToPoint(Vec2 p) const {
    const Vec2 d = p - center;
    const float length = d.length();
    // The middle itself: no ray; its distance to the nearest side.
    if (length == 0) return -std::min(size.width, size.height) / 2;
    const float theta = std::atan2(d.y, d.x);
    const float a = diagonalAngle;
    const float left = origin.x, right = origin.x + size.width, bottom = origin.y, top = origin.y + size.height;
    float edge = 0, along = 0;
    // The diagonals cut the plane into four sectors, one per side. Each diagonal belongs to one
    // sector, so no angle is left out.
    if (-a < theta && theta <= a) {
        edge = p.x - right;
        along = d.x;
    } else if (a < theta && theta <= engine::kPi - a) {
        edge = p.y - top;
        along = d.y;
    } else if (theta > engine::kPi - a || theta < a - engine::kPi) {
        edge = p.x - left;
        along = d.x;
    } else {
        edge = p.y - bottom;
        along = d.y;
    }
    // Only a rectangle without width or height can leave a ray parallel to the side it crosses.
    if (along == 0) return length;
    // Scales the gap across the side to a length along the ray. For a 6 x 6 square around (0, 0)
    // and the point (4, 3), edge is 1, length 5 and along 4, giving 1.25. Left and bottom have
    // both edge and along negative outside, so the result is still positive.
    return edge * length / along;
}
