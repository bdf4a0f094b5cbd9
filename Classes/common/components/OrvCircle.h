/*
 * A circle stored as centre and radius; create fills both through initData before the common
 * initialisation, so init can already use them.
 */
#pragma once
#include "components/OrvPolygon.h"

// A circle; the outline is inside.
class OrvCircle : public OrvPolygon {
public:
    static OrvCircle* create(engine::Vec2 center, float radius);
    bool containsPoint(engine::Vec2 point) const override;
    float distanceToPoint(engine::Vec2 point) const override;
    virtual bool initData(engine::Vec2 center, float radius);

protected:
    OrvCircle() = default;
    float radius = 0;
    engine::Vec2 center;
};
