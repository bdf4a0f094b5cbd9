#pragma once
#include "components/OrvPolygon.h"

// A rectangle with sides parallel to the axes; its corners go counter-clockwise from the lower left.
class OrvRect : public OrvPolygon {
public:
    static OrvRect* create(const engine::Rect& rect);

    // Signed distance along the ray from the middle through the point, from where the ray leaves the rectangle.
    float distanceToPoint(engine::Vec2 point) const override;
    virtual bool initData(const engine::Rect& rect);

    engine::Vec2 getMidPos() const { return center; }
    const engine::Vec2& getOrigin() const { return origin; }
    const engine::Size& getSize() const { return size; }

protected:
    OrvRect() = default;
    engine::Vec2 origin;
    engine::Size size;
    engine::Vec2 center;
    float diagonalAngle = 0; // radians, of (width / 2, height / 2)
};
