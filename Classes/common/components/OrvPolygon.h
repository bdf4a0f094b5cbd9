#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <vector>

// A target shape for drag components, in whatever space its caller uses (the screens use world coordinates). The
// base is a polygon through its corners in order; a polygon without corners contains every point.
class OrvPolygon : public engine::Ref {
public:
    // The marker of an empty place in a list of targets; it has no corners, lives for the whole program and is
    // never released.
    static OrvPolygon* const ZERO;

    // A copy of the corners; autoreleased, as every create is (a caller that keeps it holds it).
    static OrvPolygon* create(const std::vector<engine::Vec2>& points);

    virtual bool containsPoint(engine::Vec2 point) const;
    virtual bool init() { return true; }
    // Signed distance from the outline to the point, positive outside; 0 where a shape does not define it.
    virtual float distanceToPoint(engine::Vec2 point) const;

    const std::vector<engine::Vec2>& getPolygonPoits() const { return points; }

protected:
    OrvPolygon() = default;
    std::vector<engine::Vec2> points;
};
