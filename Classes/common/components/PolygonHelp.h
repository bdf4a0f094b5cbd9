#pragma once
#include "engine/base/Math.h"

#include <vector>

namespace engine {
class Node;
}

// Static helpers on lists of points.
class PolygonHelp {
public:
    // Even-odd count of the edges crossed by a ray straight up from the point. Left and bottom edges of an
    // axis-aligned rectangle are inside, right and top edges are not. No points: false.
    static bool isPointInPolygon(engine::Vec2 point, const std::vector<engine::Vec2>& points);
    // Every point of `inner` lies in `outer`; an empty `inner` does.
    static bool isPolygonInPolygon(const std::vector<engine::Vec2>& inner, const std::vector<engine::Vec2>& outer);
    // Points given relative to the middle of the node, in the node's own coordinates; empty for no node.
    static std::vector<engine::Vec2> convertoNodePoints(const engine::Node* node, const std::vector<engine::Vec2>& points);
    // The same points in world coordinates; empty for no node.
    static std::vector<engine::Vec2> convertoWordPoints(const engine::Node* node, const std::vector<engine::Vec2>& points);
};
