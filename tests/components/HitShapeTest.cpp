// Hit shapes: which points are inside (edges included or not, per shape), signed distances to the outline, the
// empty polygon, and the point-list helpers.
#include "ComponentFixture.h"

#include "components/OrvCircle.h"
#include "components/OrvEllipse.h"
#include "components/OrvRect.h"
#include "components/PolygonHelp.h"

using namespace engine;
using namespace components_test;

namespace {

// A case carries a maker and not a shape: the case list is built before any test runs, while a
// shape nobody holds is released at the end of a frame, so each test has to make its own.
struct ContainsCase {
    const char* label;
    std::function<OrvPolygon*()> make;
    Vec2 point;
    bool inside;
};
// The labels have spaces, which GoogleTest does not allow in test names, so they reach the output
// through this printer and the tests themselves are numbered.
void PrintTo(const ContainsCase& c, std::ostream* os) { *os << c.label; }

class Contains : public ComponentFixture, public ::testing::WithParamInterface<ContainsCase> {};

TEST_P(Contains, PointIsInsideExactlyWhenTheShapeSaysSo) {
    const ContainsCase& c = GetParam();
    OrvPolygon* shape = c.make();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->containsPoint(c.point), c.inside) << "(" << c.point.x << ", " << c.point.y << ")";
}

auto rect = [] { return OrvRect::create({100, 200, 50, 40}); };
auto ellipse = [] { return OrvEllipse::create({0, 0}, 100, 50); };
auto circle = [] { return OrvCircle::create({0, 0}, 10); };
auto triangle = [] { return OrvPolygon::create({{0, 0}, {100, 0}, {50, 100}}); };
// With no height, the usual sum of squares would divide by zero; the shape is then just the
// segment from -10 to 10 on the x axis.
auto flatEllipse = [] { return OrvEllipse::create({0, 0}, 10, 0); };

// Worked numbers for the close cases: (80, 40) in the ellipse gives 0.64 + 0.64 = 1.28, above 1.
// In the circle (7.1, 7.1) is 10.04 from the centre and (7, 7) is 9.90, on either side of the
// radius 10. The triangle's left side is y = 2x, so at y = 60 it begins at x = 30, past (20, 60).
INSTANTIATE_TEST_SUITE_P(
    Shapes, Contains,
    ::testing::Values(
        // Rectangles: the left and bottom edges belong to it, the right and top edges do not.
        ContainsCase{"rect lower left corner", rect, {100, 200}, true},
        ContainsCase{"rect just inside upper right", rect, {149.9f, 239.9f}, true},
        ContainsCase{"rect right edge", rect, {150, 220}, false},
        ContainsCase{"rect top edge", rect, {120, 240}, false},
        ContainsCase{"rect left edge middle", rect, {100, 220}, true},
        ContainsCase{"rect just left", rect, {99.9f, 220}, false},
        ContainsCase{"rect below", rect, {120, 199.9f}, false},
        // Ellipses and circles: the outline is inside.
        ContainsCase{"ellipse end of long axis", ellipse, {100, 0}, true},
        ContainsCase{"ellipse end of short axis", ellipse, {0, -50}, true},
        ContainsCase{"ellipse in its box but out", ellipse, {80, 40}, false},
        ContainsCase{"ellipse centre", ellipse, {0, 0}, true},
        ContainsCase{"ellipse past the long axis", ellipse, {100.1f, 0}, false},
        ContainsCase{"flat ellipse on its segment", flatEllipse, {5, 0}, true},
        ContainsCase{"flat ellipse off its segment", flatEllipse, {5, 0.1f}, false},
        ContainsCase{"circle outline", circle, {10, 0}, true},
        ContainsCase{"circle just out", circle, {7.1f, 7.1f}, false},
        ContainsCase{"circle diagonal in", circle, {7, 7}, true},
        // Polygons through their corners.
        ContainsCase{"triangle middle", triangle, {50, 40}, true},
        ContainsCase{"triangle beside its slope", triangle, {20, 60}, false},
        ContainsCase{"triangle above the apex", triangle, {50, 101}, false},
        ContainsCase{"empty polygon far away", [] { return OrvPolygon::create({}); }, {-5000, 9000}, true},
        ContainsCase{"the empty place marker", [] { return OrvPolygon::ZERO; }, {123, -456}, true}));

struct DistanceCase {
    const char* label;
    std::function<OrvPolygon*()> make;
    Vec2 point;
    // Negative inside and 0 on the outline, but also 0 for the shapes that have no distance, so 0
    // alone does not mean that the point is on the outline.
    float distance;
};
void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.label; }

class Distance : public ComponentFixture, public ::testing::WithParamInterface<DistanceCase> {};

// The distance runs along the ray from the shape's middle, which need not be the shortest way out.
// (150, 90) in the wide rectangle is 10 below the top edge, but its ray from (100, 50) leaves at
// (162.5, 100); the way there is (12.5, 10), so 16.0078.
TEST_P(Distance, SignedDistanceFromTheOutlineIsPositiveOutside) {
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(c.make()->distanceToPoint(c.point), c.distance, 1e-3f);
}

auto square = [] { return OrvRect::create({0, 0, 100, 100}); };
auto wide = [] { return OrvRect::create({0, 0, 200, 100}); };

// The middle itself has no ray, and half the side is expected there: -50. In the circle around (5,
// 5) the point (5, 1) is 4 from the centre, and 4 - 10 = -6.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Distance,
    ::testing::Values(DistanceCase{"square right", square, {150, 50}, 50},
                      DistanceCase{"square top", square, {50, 150}, 50},
                      DistanceCase{"square left", square, {-20, 50}, 20},
                      DistanceCase{"square bottom", square, {50, -30}, 30},
                      DistanceCase{"square inside near top", square, {50, 90}, -10},
                      DistanceCase{"square on the outline", square, {100, 70}, 0},
                      // Along the ray from the middle: (150, 100) leaves through (100, 75), 55.9 away.
                      DistanceCase{"square slanted right", square, {150, 100}, 55.9017f},
                      DistanceCase{"square corner diagonal", square, {150, 150}, 70.7107f},
                      DistanceCase{"square middle", square, {50, 50}, -50},
                      // The wide rectangle's diagonal is at 26.6 degrees; (150, 90) lies above it: top edge.
                      DistanceCase{"wide above the diagonal", wide, {150, 90}, -16.0078f},
                      DistanceCase{"wide below the diagonal", wide, {190, 60}, -10.0615f},
                      DistanceCase{"circle outside", [] { return OrvCircle::create({0, 0}, 10); }, {13, 0}, 3},
                      DistanceCase{"circle inside", [] { return OrvCircle::create({5, 5}, 10); }, {5, 1}, -6},
                      DistanceCase{"ellipse has none", [] { return OrvEllipse::create({0, 0}, 5, 5); }, {50, 0}, 0},
                      DistanceCase{"polygon has none", [] { return OrvPolygon::create({{0, 0}, {1, 0}, {0, 1}}); }, {9, 9}, 0}));

TEST_F(ComponentFixture, ARectangleListsItsCornersCounterClockwiseAndKnowsItsMiddle) {
    OrvRect* r = OrvRect::create({10, 20, 30, 40});
    // The order and the starting corner are both fixed: lower left first, then 10 + 30 = 40 across
    // and 20 + 40 = 60 up.
    EXPECT_EQ(r->getPolygonPoits(), (std::vector<Vec2>{{10, 20}, {40, 20}, {40, 60}, {10, 60}}));
    EXPECT_EQ(r->getMidPos(), Vec2(25, 40));
    // Round shapes have no corner list, so code that walks the points gets nothing from them.
    EXPECT_TRUE(OrvEllipse::create({0, 0}, 1, 1)->getPolygonPoits().empty());
    EXPECT_TRUE(OrvCircle::create({0, 0}, 1)->getPolygonPoits().empty());
}

TEST_F(ComponentFixture, APolygonIsInsideAnotherWhenAllItsPointsAre) {
    const std::vector<Vec2> outer = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // With no points, none can be outside, so the empty polygon passes.
    EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({}, outer));
    EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({{10, 10}, {90, 10}, {50, 90}}, outer));
    // (50, 100) lies on the top edge, which counts as outside here; moving that one corner from 90
    // to 100 turns the answer.
    EXPECT_FALSE(PolygonHelp::isPolygonInPolygon({{10, 10}, {90, 10}, {50, 100}}, outer));
    // An empty point list holds nothing here, the opposite of an empty OrvPolygon, whose
    // containsPoint is expected to say yes.
    EXPECT_FALSE(PolygonHelp::isPointInPolygon({1, 1}, {}));
    EXPECT_FALSE(PolygonHelp::isPolygonInPolygon({{1, 1}}, {}));
}

TEST_F(ComponentFixture, PointsAroundANodesMiddleConvertToTheNodeAndToTheWorld) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setPosition(10, 10);
    child->setScale(2);
    parent->addChild(child);

    // These are offsets from the node's middle, (20, 10) for a node of 40 × 20, so (-20, -10)
    // becomes its corner (0, 0). In the world the middle is at 100 + 10 + 2 × 20 = 150 and 50 + 10
    // + 2 × 10 = 80.
    const std::vector<Vec2> around = {{0, 0}, {-20, -10}, {20, 10}};
    EXPECT_EQ(PolygonHelp::convertoNodePoints(child, around), (std::vector<Vec2>{{20, 10}, {0, 0}, {40, 20}}));
    // Anchor (0, 0): the node's (x, y) sits at parent + position + 2 × (x, y).
    EXPECT_EQ(PolygonHelp::convertoWordPoints(child, around), (std::vector<Vec2>{{150, 80}, {110, 60}, {190, 100}}));
    EXPECT_TRUE(PolygonHelp::convertoNodePoints(nullptr, around).empty());
    EXPECT_TRUE(PolygonHelp::convertoWordPoints(nullptr, around).empty());
}

TEST_F(ComponentFixture, ShapesAreReleasedWithTheFrameUnlessHeldAndTheMarkerStays) {
    const std::int64_t before = Ref::liveObjectCount();
    RefPtr<OrvPolygon> held = OrvRect::create({0, 0, 1, 1});
    OrvCircle::create({0, 0}, 1);
    OrvPolygon::create({{0, 0}});
    driver().step();
    EXPECT_EQ(Ref::liveObjectCount(), before + 1);
    // The reference from create is gone and the RefPtr's is the one left, so the reset below frees
    // the shape at once, with no further frame.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(Ref::liveObjectCount(), before);
    EXPECT_TRUE(OrvPolygon::ZERO->getPolygonPoits().empty());
}

} // namespace
