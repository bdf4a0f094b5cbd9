/*
 * Tests points against a circle by their distance from its centre.
 */
#include "components/OrvCircle.h"

#include <new>

OrvCircle* OrvCircle::create(engine::Vec2 middle, float r) {
    auto* shape = new (std::nothrow) OrvCircle();
    if (shape) shape->initData(middle, r);
    return engine::createInitialised(shape);
}

bool OrvCircle::initData(engine::Vec2 middle, float r) {
    center = middle;
    radius = r;
    return true;
}

// Comparing squares avoids a square root.
bool OrvCircle::containsPoint(engine::Vec2 p) const { return (p - center).lengthSquared() <= radius * radius; }

// Negative inside: radius 5 and a point 3 from the centre give -2.
float OrvCircle::distanceToPoint(engine::Vec2 p) const { return (p - center).length() - radius; }
