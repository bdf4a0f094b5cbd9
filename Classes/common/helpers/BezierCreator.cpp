/*
 * Chains cubic curves into one action that starts by placing the node at the first point.
 */
#include "helpers/BezierCreator.h"

#include "engine/actions/ActionInstant.h"

using namespace engine;

ActionInterval* BezierCreator::createAction(const std::vector<Vec2>& points, float duration) {
    if (points.empty()) return nullptr;
    std::vector<FiniteTimeAction*> steps{Place::create(points[0])};
    // With 8 points, i takes 1 and 4; at 7 the test 9 < 8 fails and the last point is dropped.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        steps.push_back(BezierTo::create(duration, {points[i], points[i + 1], points[i + 2]}));
    return Sequence::create(steps);
}
