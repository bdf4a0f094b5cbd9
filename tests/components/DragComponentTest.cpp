// Drag components driven by a finger: drops on and off targets with the spring back, each move type's limits and
// events, the stand check, cancelled touches, the picture swap of MoveHideShade, taps and projected movement.
#include "ComponentFixture.h"

#include "components/MoveHideShade.h"
#include "components/OrvCircle.h"
#include "components/OrvEllipse.h"
#include "components/OrvRect.h"
#include "components/TouchLineComonent.h"
#include "components/TouchMoveComponent.h"
#include "components/TouchNodeComponent.h"

using namespace engine;
using namespace components_test;

namespace {

// These are the keys the drag tests log. The tests compare whole logs, so a stray stand or cancel
// event makes them fail as well.
const std::vector<std::string> kDragEvents = {ComponentTouchBegan,     ComponentTouchMove,      ComponentTouchMoveALL,
                                              ComponentTouchMoveInRect, ComponentTouchMoveStand, ComponentTouchEnd,
                                              ComponentTouchCancle};

// Builds the component through the class registry by its registered name rather than with new. The
// cast gives null when the registry returns nothing or an object of another type, and callers use
// the result unchecked.
template <class T> T* make() { return dynamic_cast<T*>(DynObject::createDynObject(T::m_classInfo.name)); }

// Stage shared by the drag, tap and line tests. "item" is the node being dragged, "pad" stands
// clear of it for taps and line drags, and "door" hangs under a parent scaled by 2, so its
// parent-space movement is half the finger's.
class Drag : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        json item = spriteNode("item", 200, 200, 100, 100);
        // A z-order of 2 differs from both the raised 500 and the default 0, so a test can tell a
        // restored order from one that was merely reset.
        item["z"] = 2;
        json scaled = {{"name", "scaled"}, {"scale", 2}, {"position", {0, 500}},
                       {"children", {spriteNode("door", 100, 100, 60, 60)}}};
        stage({item, spriteNode("pad", 500, 800, 100, 100), scaled});
    }

    // A drag component of that type on "item", with its events logged.
    template <class T = TouchMoveComponent> T* mover(int moveType, std::vector<OrvPolygon*> targets = {}) {
        // Move type and targets are set before the component is attached, and the log subscribes
        // last. A subscriber that a test adds afterwards is registered behind the log's.
        T* c = make<T>();
        c->setMoveType(moveType);
        c->setTargets(targets);
        EXPECT_TRUE(node("item")->addComponent(c));
        log.listen(c, kDragEvents);
        return c;
    }

    Node* item() { return node("item"); }
    // The subscriptions hold a pointer to this log, so it must stay in place while components can
    // still report. As a fixture member it outlives the layer, which TearDown releases.
    EventLog log;
};

// --- move type 0: dropped outside every target it springs back --------------------------------------------------

TEST_F(Drag, DroppedOutsideEveryTargetItSpringsBackExactlyToItsStartAndOnlyCancels) {
    // The target spans x 400 to 600 and y 500 to 700, so a drop at (300,300) misses it. Five equal
    // moves over a distance of 100 give the deltas of (20,20) expected below.
    mover(kMoveBackOutsideTarget, {OrvRect::create({400, 500, 200, 200})});
    dragTo({200, 200}, {300, 300});
    // The item keeps its raised z-order during the return and gets 2 back once it has arrived.
    EXPECT_EQ(item()->getLocalZOrder(), 500);
    ASSERT_NE(item()->getActionByTag(TouchMoveComponent::kBackActionTag), nullptr);

    // Halfway through the return nothing is reported yet: the cancel event marks the arrival at
    // the start, not the lifting of the finger.
    driver().advance(0.1);
    EXPECT_NE(item()->getPosition(), Vec2(200, 200));
    EXPECT_EQ(log.count(ComponentTouchCancle), 0);

    driver().advance(0.12);
    EXPECT_EQ(item()->getPosition(), Vec2(200, 200));
    EXPECT_EQ(item()->getLocalZOrder(), 2);
    // Comparing the complete list also proves that no end event is sent, that this type does not
    // report ComponentTouchMoveALL, and that moves this fast start no stand check.
    std::vector<std::string> expected = {"ComponentTouchBegan"};
    for (int i = 0; i < 5; ++i) expected.push_back("ComponentTouchMove:(20,20)");
    expected.push_back("ComponentTouchCancle");
    EXPECT_EQ(log.take(), expected);
}

TEST_F(Drag, DroppedInTheSecondOfTwoTargetsItStaysRaisedWhereItWasDropped) {
    // The first rectangle lies far from the drop and the second spans 250 to 350 on both axes. The
    // end event carries the index in the target list, hence 1.
    mover(kMoveBackOutsideTarget, {OrvRect::create({0, 800, 50, 50}), OrvRect::create({250, 250, 100, 100})});
    dragTo({200, 200}, {300, 300});
    driver().advance(0.5);
    EXPECT_EQ(log.entries.back(), "ComponentTouchEnd:1");
    EXPECT_EQ(log.count(ComponentTouchCancle), 0);
    EXPECT_EQ(item()->getPosition(), Vec2(300, 300));
    EXPECT_EQ(item()->getLocalZOrder(), 500);
}

// One drop of the item on one shape.
struct DropCase {
    const char* label;
    // A factory rather than a polygon, because parameter values are built when the tests are
    // registered, before a fixture has set anything up. It also gives each test its own polygon.
    std::function<OrvPolygon*()> target;
    Vec2 drop; // where the middle of the item (its check point) is let go
    bool lands;
};
// GoogleTest finds this function by argument lookup and prints the label in its messages. Without
// it the struct would be shown as raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.label; }

class DropOnShape : public Drag, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropOnShape, ADropLandsExactlyWhenTheShapeHoldsTheCheckPoint) {
    const DropCase& c = GetParam();
    mover(kMoveBackOutsideTarget, {c.target()});
    dragTo({200, 200}, c.drop, 4);
    // Waits longer than the return takes, so a missed drop has reported its cancel and a landed
    // one has had time to move if it wrongly would.
    driver().advance(0.3);
    if (c.lands) {
        EXPECT_EQ(log.entries.back(), "ComponentTouchEnd:0");
        EXPECT_TRUE(nearlyEqual(item()->getPosition(), c.drop));
    } else {
        EXPECT_EQ(log.entries.back(), "ComponentTouchCancle");
        EXPECT_EQ(log.count("ComponentTouchEnd:0"), 0);
        // The return must end exactly on the start, with no tolerance, while a landed drop is
        // compared with nearlyEqual.
        EXPECT_EQ(item()->getPosition(), Vec2(200, 200));
    }
}

// Covers 250 to 350 on both axes. The left edge belongs to the rectangle and the right edge does
// not: x = 250 lands, x = 350 springs back.
auto rectTarget = [] { return OrvRect::create({250, 250, 100, 100}); };
// With 50 and 30 as half axes, (340,320) gives (40/50)² + (20/30)² = 0.64 + 0.44 = 1.08. That is
// over 1 and so outside, although the point is within the bounding box.
auto ellipseTarget = [] { return OrvEllipse::create({300, 300}, 50, 30); };
auto circleTarget = [] { return OrvCircle::create({300, 300}, 40); };
// At y = 330 the left slope has reached x = 250 + 50 * 0.8 = 290, so (260,330) is outside the
// triangle but inside its bounding box.
auto triangleTarget = [] { return OrvPolygon::create({{250, 250}, {350, 250}, {300, 350}}); };

INSTANTIATE_TEST_SUITE_P(Shapes, DropOnShape,
                         ::testing::Values(DropCase{"rect middle", rectTarget, {300, 300}, true},
                                           DropCase{"rect left edge", rectTarget, {250, 300}, true},
                                           DropCase{"rect right edge", rectTarget, {350, 300}, false},
                                           DropCase{"ellipse middle", ellipseTarget, {300, 300}, true},
                                           DropCase{"ellipse box corner", ellipseTarget, {340, 320}, false},
                                           DropCase{"circle outline", circleTarget, {340, 300}, true},
                                           DropCase{"circle box corner", circleTarget, {330, 330}, false},
                                           DropCase{"triangle middle", triangleTarget, {300, 290}, true},
                                           DropCase{"triangle beside slope", triangleTarget, {260, 330}, false}));

// --- the stand check --------------------------------------------------------------------------------------------

TEST_F(Drag, StandComesFourTenthsAfterTheFirstSlowMoveAndAFastMoveCancelsIt) {
    TouchMoveComponent* c = mover(kMoveFree);
    std::vector<double> standAt;
    // A second subscriber next to the log, because the log keeps the order of events but not their
    // times.
    c->addListners(ComponentTouchMoveStand, [&](OrvComponent*, OperateListner*) { standAt.push_back(driver().now()); });

    press({200, 200});
    moveTo({203, 200});
    const double firstSlow = driver().now();
    // Slow moves that follow must not restart the wait. If they did, the stand would be timed from
    // a later move and miss the 0.4 s measured from the first one.
    for (int i = 0; i < 40; ++i) moveTo(finger_ + Vec2{3, 0}); // slow for longer than 0.4 s
    ASSERT_EQ(standAt.size(), 1u);
    EXPECT_NEAR(standAt[0] - firstSlow, 0.4, 1.5 * HeadlessDriver::kStep);

    // The slow move starts a check and the fast one drops it. Had that check survived, its stand
    // would come more than 0.1 s too early for the time measured from secondSlow.
    standAt.clear();
    moveTo(finger_ + Vec2{3, 0});
    moveTo(finger_ + Vec2{20, 0}); // fast: the pending check goes
    driver().advance(0.1);
    moveTo(finger_ + Vec2{2, 0});
    const double secondSlow = driver().now();
    driver().advance(0.6);
    ASSERT_EQ(standAt.size(), 1u);
    EXPECT_NEAR(standAt[0] - secondSlow, 0.4, 1.5 * HeadlessDriver::kStep);
    lift();
}

// --- move type 1: only inside the targets -----------------------------------------------------------------------

TEST_F(Drag, InsideTargetsItStopsAtTheLastAllowedPlaceWhileEveryMoveIsStillReported) {
    // The target ends at x = 300, and its right edge is outside. The moves to 220, 240, 260 and
    // 280 are accepted; those to 300 and 320 are refused, so ComponentTouchMove comes 4 times and
    // ComponentTouchMoveALL 6 times.
    mover(kMoveInsideTarget, {OrvRect::create({100, 100, 200, 200})});
    press({200, 200});
    moveTo({320, 200}, 6); // 20 a move: the check point leaves the target at x = 300
    EXPECT_EQ(item()->getPosition(), Vec2(280, 200));
    EXPECT_EQ(log.count("ComponentTouchMove:(20,0)"), 4);
    EXPECT_EQ(log.count("ComponentTouchMoveALL:(20,0)"), 6);
    lift();
    // For this move type the end event carries no target index, and the item stays raised.
    EXPECT_EQ(log.entries.back(), "ComponentTouchEnd");
    EXPECT_EQ(item()->getLocalZOrder(), 500);
}

TEST_F(Drag, ACheckPolygonMustFitWhollyInAPolygonTarget) {
    TouchMoveComponent* c = mover(kMoveInsideTarget);
    // Targets without corners never take a check polygon.
    c->setTargets({OrvEllipse::create({200, 200}, 500, 500), OrvRect::create({100, 100, 300, 300})});
    // The corners are in the item's own coordinates. With the item at x = 340 the box spans 290 to
    // 390 and fits the rectangle, which ends at 400; at 360 it would reach 410. Seven moves of 20
    // are therefore accepted out of nine.
    c->setCheckPolygon(OrvPolygon::create({{0, 0}, {100, 0}, {100, 100}, {0, 100}})); // the item's own box
    press({200, 200});
    moveTo({380, 200}, 9); // the box around the finger fits up to x = 340
    EXPECT_EQ(item()->getPosition(), Vec2(340, 200));
    EXPECT_EQ(log.count("ComponentTouchMove:(20,0)"), 7);
    EXPECT_EQ(log.count("ComponentTouchMoveALL:(20,0)"), 9);
    lift();
}

TEST_F(Drag, ASubscriberThatRemovesTheComponentHalfWayThroughAMoveEndsItSafely) {
    // Counted before the component and its target exist, so the comparison at the end shows that
    // both were freed.
    const std::int64_t before = Ref::liveObjectCount();
    TouchMoveComponent* c = mover(kMoveInsideTarget, {OrvRect::create({0, 0, 640, 960})});
    // Registered after the log's subscription, so the log still records this move before the
    // component is taken off its node.
    c->addListners(ComponentTouchMove, [](OrvComponent* sender, OperateListner*) {
        sender->getOwner()->removeComponent(sender); // the node held the last reference
    });
    // Lets a frame pass so that the node's reference is the last one, and the removal destroys the
    // component in the middle of its own event.
    driver().step();
    press({200, 200});
    moveTo({220, 200});
    lift();
    // The subscriptions went with it, so the rest of that move reports nothing.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchMove:(20,0)"}));
    EXPECT_EQ(item()->getComponent("TouchMoveComponent"), nullptr);
    driver().step();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

// --- move type 2: follows and reports the target ------------------------------------------------------------------

TEST_F(Drag, ReportingTypeFollowsTheFingerAndNamesTheTargetUnderTheCheckPoint) {
    // The target spans 250 to 350. The check point goes through 240, 300 and 400 in x, which gives
    // -1, 0 and -1; -1 stands for no target. The item follows the finger in all three moves.
    TouchMoveComponent* c = mover(kMoveReportTarget, {OrvRect::create({250, 250, 100, 100})});
    press({200, 200});
    moveTo({240, 240});
    moveTo({300, 300});
    EXPECT_EQ(item()->getPosition(), Vec2(300, 300));
    moveTo({400, 300});
    lift();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchMoveInRect:-1",
                                                    "ComponentTouchMoveInRect:0", "ComponentTouchMoveInRect:-1",
                                                    "ComponentTouchEnd:-1"}));
    EXPECT_EQ(c->getOldZorder(), 2); // dropped outside: the old z-order is still known

    // The item was left at (400,300), so the second drag has to start there.
    dragTo({400, 300}, {290, 290}, 2);
    EXPECT_EQ(log.entries.back(), "ComponentTouchEnd:0");
    // A drop inside a target clears the remembered z-order, unlike the drop outside above, which
    // kept 2.
    EXPECT_EQ(c->getOldZorder(), 0);
}

// --- move type 3: free --------------------------------------------------------------------------------------------

TEST_F(Drag, AFreeDragEndsWithoutAValueAndASecondDragKeepsTheFirstStart) {
    TouchMoveComponent* c = mover(kMoveFree);
    dragTo({200, 200}, {300, 300});
    EXPECT_EQ(log.entries.back(), "ComponentTouchEnd");
    EXPECT_EQ(item()->getLocalZOrder(), 500);
    // The start is remembered from the first drag. It stays (200,200) although this drag begins at
    // (300,300), and backToStart returns there.
    dragTo({300, 300}, {400, 400});
    EXPECT_EQ(item()->getPosition(), Vec2(400, 400));
    EXPECT_EQ(c->getOrnagnalPos(), Vec2(200, 200));

    // The return can also be started by code with no finger down, and it reports the same cancel
    // event on arrival.
    c->backToStart();
    driver().advance(0.25);
    EXPECT_EQ(item()->getPosition(), Vec2(200, 200));
    EXPECT_EQ(log.entries.back(), "ComponentTouchCancle");
}

TEST_F(Drag, ATouchCancelledBySystemSendsTypeZeroBackAndRestoresTheOthersZOrder) {
    // The target sits in the far corner, out of reach of this drag, so the cancelled touch leaves
    // the item outside it.
    TouchMoveComponent* c = mover(kMoveBackOutsideTarget, {OrvRect::create({0, 0, 10, 10})});
    press({200, 200});
    moveTo({260, 260}, 3);
    driver().touchCancel({260, 260});
    driver().step();
    // Type 0 reports the cancel after the spring back, so the return needs time to finish before
    // the checks.
    driver().advance(0.25);
    EXPECT_EQ(item()->getPosition(), Vec2(200, 200));
    EXPECT_EQ(log.entries.back(), "ComponentTouchCancle");
    EXPECT_EQ(item()->getLocalZOrder(), 2);

    // Emptied so that the cancel checked below can't be the one from the first half.
    log.take();
    c->setMoveType(kMoveFree);
    press({200, 200});
    moveTo({260, 260}, 3);
    driver().touchCancel({260, 260});
    driver().step();
    // Checked without waiting: a free drag has no return to play, so the cancel and the old
    // z-order are there after one frame.
    EXPECT_EQ(log.entries.back(), "ComponentTouchCancle");
    EXPECT_EQ(item()->getPosition(), Vec2(260, 260)); // stays where the finger left it
    EXPECT_EQ(item()->getLocalZOrder(), 2);
}

TEST_F(Drag, TouchesThatBeginOffTheNodeOrOnADisabledComponentDoNothing) {
    TouchMoveComponent* c = mover(kMoveFree);
    // The item is 100 wide and centred on x = 200, so it ends at 250 and this touch misses it by
    // one unit.
    dragTo({251, 200}, {400, 400}); // just right of the item
    c->setEnabled(false);
    dragTo({200, 200}, {400, 400});
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(item()->getPosition(), Vec2(200, 200));
    EXPECT_EQ(item()->getLocalZOrder(), 2);
    c->setMoveType(7); // not a move type: ignored
    EXPECT_EQ(c->getMoveType(), kMoveFree);
}

TEST_F(Drag, WithoutAnyTargetADropSpringsBackAndAReportNamesNoTarget) {
    // With an empty target list no place counts as inside, so type 0 springs back from wherever it
    // is dropped.
    TouchMoveComponent* c = mover(kMoveBackOutsideTarget);
    dragTo({200, 200}, {300, 300});
    driver().advance(0.25);
    EXPECT_EQ(log.entries.back(), "ComponentTouchCancle");
    EXPECT_EQ(item()->getPosition(), Vec2(200, 200));
    EXPECT_FALSE(c->checkInlimit());

    log.take();
    c->setMoveType(kMoveReportTarget);
    // One step, so exactly one ComponentTouchMoveInRect is expected. The item is home again, which
    // is why the press at (200,200) hits it.
    dragTo({200, 200}, {300, 300}, 1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchMoveInRect:-1",
                                                    "ComponentTouchEnd:-1"}));
}

TEST_F(Drag, TargetsCanBeReplacedAndRemovedAndWithoutANodeNothingMoves) {
    // No node owns this component, so the test must hold the reference itself. The polygons are
    // held too, since they are still used after being removed from the list.
    RefPtr<TouchMoveComponent> c = make<TouchMoveComponent>();
    RefPtr<OrvPolygon> a = OrvRect::create({0, 0, 10, 10});
    RefPtr<OrvPolygon> b = OrvRect::create({20, 0, 10, 10});
    c->setTargets({a.get(), b.get(), a.get()});
    // The list a, b, a becomes b, a. The point (25,5) lies in b, now index 0, and (5,5) lies in
    // the remaining a at index 1.
    c->removeTargets(a.get()); // the first occurrence
    EXPECT_EQ(c->getTargetIndex({25, 5}), 0);
    EXPECT_EQ(c->getTargetIndex({5, 5}), 1);
    // The explicit type selects the overload that takes an index. A plain 0 could convert to a
    // pointer just as well, and the call would be ambiguous.
    c->removeTargets(std::size_t{5}); // past the end: ignored
    c->removeTargets(std::size_t{0});
    EXPECT_EQ(c->getTargetIndex({25, 5}), -1);
    c->setTarget(b.get());
    EXPECT_EQ(c->getTargets().size(), 1u);

    // Not attached: nothing to move or test.
    c->backToStart();
    EXPECT_FALSE(c->checkInlimit());
    // Without a node and without a drag the remembered start is the zero vector.
    EXPECT_EQ(c->getOrnagnalPos(), Vec2(0, 0));
}

// Removes a node while its return action is still running, then compares the number of live
// objects with the count from before the node was made.
TEST_F(Drag, ANodeRemovedWhileItSpringsBackLeavesNothingBehind) {
    const std::int64_t before = Ref::liveObjectCount();
    {
        Sprite* extra = Sprite::create(picture(100, 100));
        extra->setPosition(200, 600);
        layer()->addChild(extra);
        MoveHideShade* c = make<MoveHideShade>();
        c->setMoveType(kMoveBackOutsideTarget);
        c->setTarget(OrvRect::create({0, 0, 10, 10}));
        extra->addComponent(c);
        dragTo({200, 600}, {300, 650});
        driver().advance(0.1); // the return is under way
        extra->removeFromParent();
    }
    // Runs past the time the return would have ended, so a callback left over from the action
    // would have its chance to fire before the count.
    driver().advance(0.3);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

// --- MoveHideShade ------------------------------------------------------------------------------------------------

struct ShadeCase {
    const char* label;
    // The child's name decides how MoveHideShade behaves, so the name itself is the test
    // parameter.
    std::string child; // "moving", "noshade" or "" for none
};
void PrintTo(const ShadeCase& c, std::ostream* os) { *os << c.label; }

class Shade : public ComponentFixture, public ::testing::WithParamInterface<ShadeCase> {};

// With a "moving" or "noshade" child the item itself turns transparent during the drag while the
// child stays visible. With neither child nothing changes. The drop always misses the target, so
// the return is played in all three cases.
TEST_P(Shade, TheShadeGoesWhileDraggedAndComesBackAfterTheReturn) {
    const ShadeCase& c = GetParam();
    json children = json::array();
    if (!c.child.empty()) {
        json child = spriteNode(c.child, 50, 50, 40, 40);
        // The "moving" picture starts hidden. The test can then see it appear during the drag and
        // vanish again after the return.
        if (c.child == "moving") child["opacity"] = 0;
        children.push_back(child);
    }
    stage({spriteNode("item", 200, 200, 100, 100, children)});
    auto* shade = make<MoveHideShade>();
    shade->setMoveType(kMoveBackOutsideTarget);
    shade->setTarget(OrvRect::create({600, 900, 10, 10}));
    Node* item = node("item");
    item->addComponent(shade);
    Node* child = c.child.empty() ? nullptr : item->getChildByName(c.child);
    // The item's opacity as a subscriber sees it at each move. The first entry being 0 proves that
    // the component had already hidden the item when this subscriber was called.
    std::vector<int> seenByScreen;
    shade->addListners(ComponentTouchMove, [&](OrvComponent*, OperateListner*) { seenByScreen.push_back(item->getOpacity()); });

    press({200, 200});
    moveTo({260, 230}, 3);
    // Its own subscription ran before the screen's.
    EXPECT_EQ(seenByScreen.front(), c.child.empty() ? 255 : 0);
    if (c.child.empty()) {
        EXPECT_EQ(item->getOpacity(), 255);
        EXPECT_TRUE(item->isCascadeOpacityEnabled());
    } else {
        EXPECT_EQ(item->getOpacity(), 0);
        // Cascading has to be off, otherwise the item's opacity of 0 would make the child
        // invisible too.
        EXPECT_FALSE(item->isCascadeOpacityEnabled());
        EXPECT_EQ(child->getDisplayedOpacity(), 255);
    }
    lift();
    driver().advance(0.2);
    // Stops as soon as the item is home instead of waiting a fixed time. A longer wait could let
    // the fade finish and hide the partial opacity that the "noshade" case checks.
    ASSERT_TRUE(runUntil([&] { return item->getPosition() == Vec2(200, 200); }, 0.1));
    if (c.child == "noshade") {
        EXPECT_LT(item->getOpacity(), 255); // fading in over 0.15 s
        driver().advance(0.16);
    }
    EXPECT_EQ(item->getOpacity(), 255);
    // The "moving" picture is hidden again, while the "noshade" child keeps full opacity.
    if (c.child == "moving") EXPECT_EQ(child->getOpacity(), 0);
    if (c.child == "noshade") EXPECT_EQ(child->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Shade,
                         ::testing::Values(ShadeCase{"moving picture", "moving"}, ShadeCase{"no shade child", "noshade"},
                                           ShadeCase{"neither", ""}));

// --- TouchNodeComponent and TouchLineComonent ---------------------------------------------------------------------

TEST_F(Drag, ATapOnTheNodeEndsWithItsPlaceAndOneLeavingTheNodeCancels) {
    // This component reports the finger's place instead of the movement since the last event, so
    // the values in the log are positions.
    auto* tap = make<TouchNodeComponent>();
    node("pad")->addComponent(tap);
    log.listen(tap, kDragEvents);

    driver().tap({520, 790});
    EXPECT_EQ(log.take(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchEnd:(520,790)"}));
    EXPECT_EQ(tap->getLocation(), Vec2(520, 790));

    // Leaving the pad doesn't end the touch: the move to (500,900) is still reported. The choice
    // between end and cancel falls when the finger is lifted.
    dragTo({500, 800}, {500, 900}, 2); // off the pad at the end
    EXPECT_EQ(log.take(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchMove:(500,850)",
                                                    "ComponentTouchMove:(500,900)", "ComponentTouchCancle"}));
    EXPECT_EQ(node("pad")->getPosition(), Vec2(500, 800)); // it never moves its node

    press({500, 800});
    driver().touchCancel({500, 800});
    driver().step();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchCancle"}));

    driver().tap({300, 300}); // off the pad
    EXPECT_TRUE(log.entries.empty());
}

// Lifting the finger doesn't drop a pending stand check. Subscribers must expect
// ComponentTouchMoveStand after ComponentTouchEnd.
TEST_F(Drag, ATapsStandCheckCanArriveAfterItsEnd) {
    auto* tap = make<TouchNodeComponent>();
    node("pad")->addComponent(tap);
    log.listen(tap, kDragEvents);
    press({500, 800});
    // A move this small counts as slow and starts the check; the 0.45 s below outlasts its 0.4 s.
    moveTo({502, 801});
    lift();
    driver().advance(0.45);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchMove:(502,801)",
                                                    "ComponentTouchEnd:(502,801)", "ComponentTouchMoveStand"}));
}

// One direction and the movement it should yield. fingerMove is in world units, reported in those
// of the node's parent.
struct LineCase {
    const char* label;
    std::string nodeName;
    Vec2 direction;
    Vec2 fingerMove;
    std::string reported;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class Line : public Drag, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Line, MovementIsProjectedOnTheDirectionInTheParentsSpace) {
    const LineCase& c = GetParam();
    auto* line = make<TouchLineComonent>();
    line->setDirection(c.direction);
    node(c.nodeName)->addComponent(line);
    // Subscribes to the move event alone, so the begin and end of the drag don't appear in the
    // expected list.
    log.listen(line, {ComponentTouchMove});
    // Starts capturing after the direction is set and the component attached, so the warning
    // counted below comes from the drag itself.
    LogCapture capture;
    const Vec2 start = at(c.nodeName);
    press(start);
    moveTo(start + c.fingerMove);
    // A second move of the same size. Two equal entries show that the value is the movement of one
    // move, not the total, and a missing direction is warned about once, not per move.
    moveTo(start + c.fingerMove * 2);
    lift();
    EXPECT_EQ(log.take(), (std::vector<std::string>{c.reported, c.reported}));
    EXPECT_EQ(capture.contains("has no direction"), c.direction == Vec2{});
    EXPECT_EQ(capture.count(LogLevel::Warning, "components"), c.direction == Vec2{} ? 1u : 0u);
}

// The projection is d * (m·d) / (d·d). For "diagonal", (30,10)·(1,1) = 40, divided by 2 gives 20,
// so (20,20). For "long direction", 60 / 4 * 2 = 30, so length doesn't matter. "leftwards" still
// allows movement to the right. Under the parent scaled by 2, (30,40) first becomes (15,20), which
// leaves (0,20).
INSTANTIATE_TEST_SUITE_P(
    Directions, Line,
    ::testing::Values(LineCase{"up only", "pad", {0, 1}, {30, 40}, "ComponentTouchMove:(0,40)"},
                      LineCase{"leftwards", "pad", {-1, 0}, {30, 40}, "ComponentTouchMove:(30,0)"},
                      LineCase{"long direction", "pad", {2, 0}, {30, 40}, "ComponentTouchMove:(30,0)"},
                      LineCase{"diagonal", "pad", {1, 1}, {30, 10}, "ComponentTouchMove:(20,20)"},
                      LineCase{"parent scaled twice", "door", {0, 1}, {30, 40}, "ComponentTouchMove:(0,20)"},
                      LineCase{"no direction", "pad", {0, 0}, {30, 40}, "ComponentTouchMove:(0,0)"}));

} // namespace
