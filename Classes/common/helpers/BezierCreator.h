#pragma once
#include "engine/actions/ActionInterval.h"

#include <vector>

class BezierCreator {
public:
    // Places the node at points[0], then one cubic segment per following group of three points (control 1,
    // control 2, end), each lasting `duration`; leftover points are ignored. Null for an empty list.
    static engine::ActionInterval* createAction(const std::vector<engine::Vec2>& points, float duration);
};
