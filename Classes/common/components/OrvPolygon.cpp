/*
 * Holds a corner list for hit tests and leaves the edge counting to PolygonHelp, while distance
 * stays 0 here for derived shapes to override.
 */
#include "components/OrvPolygon.h"

#include "components/PolygonHelp.h"

#include <new>

namespace {
OrvPolygon* makeZero() {
    // The base constructor is protected, so a derived type is needed to build one from a free
    // function.
    struct Zero : OrvPolygon {};
    return new Zero(); // never released: it marks empty places for the program's whole life
}
} // namespace

OrvPolygon* const OrvPolygon::ZERO = makeZero();

OrvPolygon* OrvPolygon::create(const std::vector<engine::Vec2>& corners) {
    auto* polygon = new (std::nothrow) OrvPolygon();
    if (polygon) polygon->points = corners;
    return engine::createInitialised(polygon);
}

bool OrvPolygon::containsPoint(engine::Vec2 point) const {
    // The empty check must come first: isPointInPolygon answers false for no corners, the opposite
    // of the rule here.
    return points.empty() || PolygonHelp::isPointInPolygon(point, points);
}

float OrvPolygon::distanceToPoint(engine::Vec2) const { return 0; }
