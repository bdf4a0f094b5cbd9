#pragma once
#include "engine/base/Math.h"

#include <optional>

namespace engine {
class Node;
}

class NodeHelper {
public:
    // Scales a background so it covers the visible area: first to the visible height when it is lower, then to
    // the visible width when it is narrower (the second scale replaces the first). Null is ignored.
    // A background scaled up grows about its anchor, or, given `groundY` (a height of the 640 × 960 design area:
    // the floor or table the screen's things stand on), about that line, as far as it still covers: on a wider
    // screen what stands on the floor in the design keeps standing on it.
    static void coverVisibleArea(engine::Node* background, std::optional<float> groundY = std::nullopt);
    // Takes the node off its parent and adds it to `newParent` at the same world position of its anchor point;
    // scale and rotation are not converted.
    static void reAddNode(engine::Node* node, engine::Node* newParent);
    // The world rectangle a node covers: its bounding box in its parent, taken to world space (the smallest
    // upright rectangle around the four corners). Null gives an empty rectangle.
    static engine::Rect worldRect(const engine::Node* node);
};
