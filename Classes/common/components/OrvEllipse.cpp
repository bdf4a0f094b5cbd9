#include "components/OrvEllipse.h"

#include <new>

OrvEllipse* OrvEllipse::create(engine::Vec2 middle, float halfWidth, float halfHeight) {
    auto* shape = new (std::nothrow) OrvEllipse();
    if (shape) {
        shape->center = middle;
        shape->radiusX = halfWidth;
        shape->radiusY = halfHeight;
    }
    return engine::createInitialised(shape);
}

bool OrvEllipse::containsPoint(engine::Vec2 p) const {
    const engine::Vec2 d = p - center;
    // dx²/rx² + dy²/ry² <= 1, multiplied out so a flat ellipse (a radius of 0) is its segment, not a division by 0.
    const float rx2 = radiusX * radiusX, ry2 = radiusY * radiusY;
    return d.x * d.x * ry2 + d.y * d.y * rx2 <= rx2 * ry2;
}
