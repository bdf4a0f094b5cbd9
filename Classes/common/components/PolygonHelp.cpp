/*
 * Answers containment questions on corner lists and moves points from a node's middle to its own
 * or world coordinates. The polygon test builds on the point test, and the world conversion on the
 * node conversion. Nothing is stored between calls.
 */
#include "components/PolygonHelp.h"

#include "engine/scene/Node.h"

using engine::Vec2;

bool PolygonHelp::isPointInPolygon(Vec2 p, const std::vector<Vec2>& points) {
    const std::size_t n = points.size();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = points[i];
        // The modulo joins the last corner to the first, so callers need not repeat the first
        // corner.
        const Vec2& b = points[(i + 1) % n];
        // The half-open x-span also leaves out vertical edges (a.x == b.x), so the division below is safe.
        bool spans = (a.x <= p.x && p.x < b.x) || (b.x <= p.x && p.x < a.x);
        // For the square (0, 0) to (2, 2) and the point (1, 1), the top edge lies above and
        // toggles once, the bottom edge does not: inside.
        if (spans && p.y < a.y + (b.y - a.y) / (b.x - a.x) * (p.x - a.x)) inside = !inside;
    }
    return inside;
}

bool PolygonHelp::isPolygonInPolygon(const std::vector<Vec2>& inner, const std::vector<Vec2>& outer) {
    // Tests corners only; the sides between them are not looked at.
    for (const Vec2& p : inner)
        if (!isPointInPolygon(p, outer)) return false;
    return true;
}

std::vector<Vec2> PolygonHelp::convertoNodePoints(const engine::Node* node, const std::vector<Vec2>& points) {
    std::vector<Vec2> converted;
    if (!node) return converted;
    const engine::Size& size = node->getContentSize();
    // Node coordinates start at the lower left, so in a 100 x 50 node the point (0, 0) becomes
    // (50, 25).
    Vec2 middle{size.width / 2, size.height / 2};
    converted.reserve(points.size());
    for (const Vec2& p : points) converted.push_back(p + middle);
    return converted;
}

std::vector<Vec2> PolygonHelp::convertoWordPoints(const engine::Node* node, const std::vector<Vec2>& points) {
    std::vector<Vec2> converted = convertoNodePoints(node, points);
    // No node gives an empty list, so this loop never uses a null node.
    for (Vec2& p : converted) p = node->convertToWorldSpace(p);
    return converted;
}
