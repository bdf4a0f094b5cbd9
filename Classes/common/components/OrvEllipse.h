#pragma once
#include "components/OrvPolygon.h"

// An ellipse with axes parallel to the coordinate axes; the outline is inside.
class OrvEllipse : public OrvPolygon {
public:
    static OrvEllipse* create(engine::Vec2 center, float radiusX, float radiusY);
    bool containsPoint(engine::Vec2 point) const override;

protected:
    OrvEllipse() = default;
    engine::Vec2 center;
    float radiusX = 0, radiusY = 0;
};
