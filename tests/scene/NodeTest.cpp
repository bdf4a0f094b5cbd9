// Node: transform, drawing order, tree operations, lifecycle, components, identity and look.
#include "EngineTestSupport.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Component.h"

#include <cmath>
#include <cstdint>
#include <new>

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingNode;

namespace {

// Drives scene-graph nodes through the engine's calls and compares the outcome with values worked
// out by hand. Most tests build a small tree under the fixture's scene and step time with
// frames(), whose 60 steps make one second in the movement tests. Small recording nodes and
// components append to a vector owned by the test, so drawing order and lifecycle order are
// checked by comparing string lists. Several tests run a frame before reading reference counts,
// because a newly created object is also held by the autorelease pool until then.
constexpr float kTolerance = 1e-3f;

// Each argument is copied into a Vec2 once, so a conversion call passed in runs a single time
// although two axes are compared. The do/while wrapper makes the macro one statement under an
// unbraced if. A point written with bare braces would be split at its comma, so callers pass
// Vec2(x, y) or a variable.
#define EXPECT_VEC_NEAR(expected, actual)                                   \
    do {                                                                    \
        Vec2 e_ = (expected), a_ = (actual);                                \
        EXPECT_NEAR(e_.x, a_.x, kTolerance) << "x of " #actual;             \
        EXPECT_NEAR(e_.y, a_.y, kTolerance) << "y of " #actual;             \
    } while (0)

// --- transform -----------------------------------------------------------------------------------------------

struct TransformCase {
    const char* what;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY;
    float rotation; // degrees clockwise
    float skewX, skewY;
    bool ignoreAnchor;
    // Measured from the lower left corner of the content, not from the anchor. With a 40x20 node
    // anchored in the middle at (100,50), local (0,0) is 20 left of and 10 below the anchor, hence
    // world (80,40).
    Vec2 local;
    Vec2 world; // worked out by hand
};

// Combines the engine fixture with WithParamInterface rather than TestWithParam, which would bring
// in a second ::testing::Test base.
class NodeTransformTest : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

// Both directions are compared with the table's own points instead of feeding one result into the
// other. An error that the forward and inverse conversions share would cancel out in a round trip
// but shows up here.
TEST_P(NodeTransformTest, LocalPointLandsWhereTheHandWorkedTransformPutsIt) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setSkewX(c.skewX);
    node->setSkewY(c.skewY);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    scene()->addChild(node);

    EXPECT_VEC_NEAR(c.world, node->convertToWorldSpace(c.local));
    // And back again.
    EXPECT_VEC_NEAR(c.local, node->convertToNodeSpace(c.world));
}

// The mirrored row: local (10,5) is 5 right of the anchor at (5,5), scale -1 puts it 5 left, so x
// is 50 - 5 = 45 and y stays 50. The skew y row lifts y by x * tan 45, taking (10,0) to (10,10).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransformTest,
    ::testing::Values(
        TransformCase{"plain offset", {100, 50}, {0, 0}, {40, 20}, 1, 1, 0, 0, 0, false, {5, 5}, {105, 55}},
        TransformCase{"anchor in the middle", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, 0, 0, false, {0, 0}, {80, 40}},
        // (40,10) is 20 right of the anchor; a quarter turn clockwise takes it 20 down.
        TransformCase{"quarter turn clockwise", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, 0, 0, false, {40, 10}, {100, 30}},
        TransformCase{"half turn", {0, 0}, {0, 0}, {10, 10}, 1, 1, 180, 0, 0, false, {3, 4}, {-3, -4}},
        // Scale applies about the anchor: (10,0) is 10 right of the anchor, doubled to 20.
        TransformCase{"scale about the anchor", {50, 50}, {0, 0}, {10, 10}, 2, 3, 0, 0, 0, false, {10, 1}, {70, 53}},
        TransformCase{"negative scale mirrors", {50, 50}, {0.5f, 0.5f}, {10, 10}, -1, 1, 0, 0, 0, false, {10, 5}, {45, 50}},
        // Skew x by 45 degrees shifts x by y * tan 45.
        TransformCase{"skew x", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, 0, false, {0, 10}, {10, 10}},
        TransformCase{"skew y", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 45, false, {10, 0}, {10, 10}},
        // Ignoring the anchor puts the lower left corner on the position.
        TransformCase{"ignore anchor", {20, 30}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, 0, 0, true, {0, 0}, {20, 30}},
        // Rotation then scale: (10,0) -> scaled (20,0) -> turned 90 clockwise (0,-20).
        TransformCase{"scale then rotate", {0, 0}, {0, 0}, {10, 10}, 2, 2, 90, 0, 0, false, {10, 0}, {0, -20}}));

TEST_F(EngineTest, NestedTransformsComposeParentAfterChild) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setRotation(90);
    parent->addChild(child);
    scene()->addChild(parent);

    // child (5,0) -> turned (0,-5) -> placed (10,-5) -> parent scale (20,-10) -> parent place (120,90).
    EXPECT_VEC_NEAR(Vec2(120, 90), child->convertToWorldSpace({5, 0}));
    // The inverse undoes the parent first and the child second: (120,90) becomes (20,-10), then
    // (10,-5), then (0,-5), and turning back gives (5,0).
    EXPECT_VEC_NEAR(Vec2(5, 0), child->convertToNodeSpace({120, 90}));

    // Moving the parent afterwards is seen by the child (no stale cached transform).
    parent->setPosition(0, 0);
    // The child's part is still (10,-5). The parent now only doubles it, since its position adds
    // nothing.
    EXPECT_VEC_NEAR(Vec2(20, -10), child->convertToWorldSpace({5, 0}));
}

// The anchor lies at local (20,10) and lands on the node's position, so an anchor-relative (0,0)
// maps to (100,100). The plain conversion of (0,0) would give (80,90) instead.
TEST_F(EngineTest, AnchorRelativeConversionsMeasureFromTheAnchor) {
    Node* node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    scene()->addChild(node);
    EXPECT_VEC_NEAR(Vec2(100, 100), node->convertToWorldSpaceAR({0, 0}));
    EXPECT_VEC_NEAR(Vec2(10, 0), node->convertToNodeSpaceAR({110, 100}));
}

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float rotation;
    float scale;
    // Lower left corner and size of the upright rectangle around the turned or scaled content.
    Rect expected;
};

class NodeBoundingBoxTest : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

// The node is never given a parent: the box depends on the node's own transform alone, so no scene
// is needed.
TEST_P(NodeBoundingBoxTest, BoxIsTheTransformedContentInParentSpace) {
    const BoxCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint(c.anchor);
    node->setPosition(100, 100);
    node->setRotation(c.rotation);
    node->setScale(c.scale);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(c.expected.origin.x, box.origin.x, kTolerance);
    EXPECT_NEAR(c.expected.origin.y, box.origin.y, kTolerance);
    EXPECT_NEAR(c.expected.size.width, box.size.width, kTolerance);
    EXPECT_NEAR(c.expected.size.height, box.size.height, kTolerance);
}

// The turned row: a quarter turn swaps the half extents 20 and 10, so the box starts at (100 - 10,
// 100 - 20) = (90,80) and measures 20x40. The scaled row halves them to 10 and 5 about the centre,
// giving (90,95) and 20x10.
INSTANTIATE_TEST_SUITE_P(Cases, NodeBoundingBoxTest,
                         ::testing::Values(BoxCase{"corner anchor", {0, 0}, 0, 1, {100, 100, 40, 20}},
                                           BoxCase{"centre anchor", {0.5f, 0.5f}, 0, 1, {80, 90, 40, 20}},
                                           BoxCase{"turned", {0.5f, 0.5f}, 90, 1, {90, 80, 20, 40}},
                                           BoxCase{"scaled", {0.5f, 0.5f}, 0, 0.5f, {90, 95, 20, 10}}));

// --- drawing order -------------------------------------------------------------------------------------------

class DrawRecorder : public Node {
public:
    // The node borrows the vector and does not own it, so the vector must outlive every frame in
    // which the node is drawn. The returned pointer is autoreleased: unless it is added to a
    // parent or retained, it goes when the pool is drained.
    static DrawRecorder* create(std::string name, std::vector<std::string>* drawn) {
        auto* n = new DrawRecorder();
        n->setName(std::move(name));
        n->drawn_ = drawn;
        n->autorelease();
        return n;
    }
    // Draws nothing; the position of the name in the vector is the node's place in the drawing
    // order.
    void draw(Renderer*, const AffineTransform&, std::uint32_t) override { drawn_->push_back(getName()); }

private:
    std::vector<std::string>* drawn_ = nullptr;
};

TEST_F(EngineTest, ChildrenDrawInLocalZOrderThenArrivalWithNegativeZBeforeTheParent) {
    std::vector<std::string> drawn;
    auto* parent = DrawRecorder::create("parent", &drawn);
    parent->addChild(DrawRecorder::create("a0", &drawn), 0);
    parent->addChild(DrawRecorder::create("b-1", &drawn), -1);
    parent->addChild(DrawRecorder::create("c0", &drawn), 0);
    parent->addChild(DrawRecorder::create("d2", &drawn), 2);
    parent->addChild(DrawRecorder::create("e-5", &drawn), -5);
    parent->addChild(DrawRecorder::create("f1", &drawn), 1);
    scene()->addChild(parent);

    frames(1);
    // a0 and c0 share z 0 and keep their order of arrival. The parent itself comes after the
    // negative children and before those at zero.
    EXPECT_EQ((std::vector<std::string>{"e-5", "b-1", "parent", "a0", "c0", "f1", "d2"}), drawn);

    // Reordering moves a node to its new place; among equal z it now arrived last.
    parent->getChildByName("a0")->setLocalZOrder(1);
    // Going from -1 to 3 takes this child from under the parent to the top, past d2, so the move
    // crosses the parent's own draw.
    parent->reorderChild(parent->getChildByName("b-1"), 3);
    // Every frame appends the whole order again, so the first frame's names must go before the
    // next comparison.
    drawn.clear();
    frames(1);
    EXPECT_EQ((std::vector<std::string>{"e-5", "parent", "c0", "f1", "a0", "d2", "b-1"}), drawn);
}

TEST_F(EngineTest, InvisibleNodeHidesItsWholeSubtree) {
    std::vector<std::string> drawn;
    auto* parent = DrawRecorder::create("parent", &drawn);
    parent->addChild(DrawRecorder::create("child", &drawn));
    scene()->addChild(parent);
    // Hidden on the parent alone; the child's own flag is not touched, so its absence from the
    // list comes from the parent being skipped together with its subtree.
    parent->setVisible(false);
    frames(1);
    EXPECT_TRUE(drawn.empty());
}

// --- tree ----------------------------------------------------------------------------------------------------

TEST_F(EngineTest, ChildrenAreFoundByTagByNameAndByDepthFirstSearch) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* deep = Node::create();
    Node* late = Node::create();
    scene()->addChild(a, 0, "a");
    scene()->addChild(b, 0, 7);
    // Both targets sit two levels below the scene, one in each branch. The scene's direct lookup
    // must therefore miss them, and the deep search reveals which branch it enters first.
    a->addChild(deep, 0, "target");
    b->addChild(late, 0, "target");

    EXPECT_EQ(a, scene()->getChildByName("a"));
    EXPECT_EQ(b, scene()->getChildByTag(7));
    EXPECT_EQ(nullptr, scene()->getChildByName("target")) << "getChildByName looks at direct children only";
    EXPECT_EQ(deep, scene()->findDescendantByName("target")) << "the first subtree is searched before its sibling";
    EXPECT_EQ(late, b->findDescendantByName("target"));
    EXPECT_EQ(nullptr, scene()->findDescendantByName("missing"));
    EXPECT_EQ(nullptr, scene()->getChildByTag(99));
}

// Two nodes share a name: which one a lookup finds must not change once a frame has sorted the children.
TEST_F(EngineTest, LookupsFindTheSameNodeBeforeAndAfterAFrame) {
    Node* holder = Node::create();
    scene()->addChild(holder);
    Node* early = Node::create();
    Node* late = Node::create();
    holder->addChild(early, 5, "Audio");
    holder->addChild(late, -1, "Audio"); // arrives later but is drawn first
    early->setTag(3);
    late->setTag(3);
    // Taken before any frame has drawn the children. Arrival order would yield early and drawing
    // order late, so a lookup that merely walked the list as it happened to be would change its
    // answer after the frame.
    Node* byNameBefore = holder->getChildByName("Audio");
    Node* byTagBefore = holder->getChildByTag(3);
    Node* deepBefore = scene()->findDescendantByName("Audio");
    frames(1);
    EXPECT_EQ(byNameBefore, holder->getChildByName("Audio"));
    EXPECT_EQ(byTagBefore, holder->getChildByTag(3));
    EXPECT_EQ(deepBefore, scene()->findDescendantByName("Audio"));
    EXPECT_EQ(late, deepBefore) << "drawing order: the lower z first";
}

TEST_F(EngineTest, AddingAChildToItselfOrNoChildIsRefusedWithALogLine) {
    // Must exist before the refused calls, since it is their warnings that are counted at the end.
    LogCapture logs{LogLevel::Warning};
    Node* a = Node::create();
    scene()->addChild(a);
    a->addChild(a);
    a->addChild(nullptr);
    EXPECT_EQ(scene(), a->getParent());
    EXPECT_EQ(0u, a->getChildrenCount());
    // One warning for the self-add and one for the null child.
    EXPECT_EQ(logs.count(LogLevel::Warning, "node"), 2u) << logs.text();
}

// A node has one parent: adding it again without removing it is the caller's mistake. The test build stops there;
// the release build warns and leaves the node where it was.
TEST_F(EngineTest, AddingAChildThatHasAParentStopsTheTestBuildAndLeavesItInPlaceInRelease) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    // A death test runs its statement in a separate process, so the stop there leaves this process
    // and both nodes as they were, and the same call can be repeated below.
    EXPECT_DEATH(b->addChild(a), brokenPrecondition("Node.cpp", "child->getParent() == nullptr"));

    // From here a broken precondition warns and returns instead of stopping, which lets the state
    // after the refused call be examined.
    PreconditionModeScope release(precondition::Mode::Warn);
    LogCapture logs{LogLevel::Warning};
    // The z and name are passed on purpose: the refusal has to come before either is applied, or
    // the node would be renamed while staying with its old parent.
    b->addChild(a, 3, "again");
    EXPECT_EQ(scene(), a->getParent());
    EXPECT_EQ(0u, b->getChildrenCount());
    EXPECT_NE("again", a->getName()) << "a refused child keeps its name";
    EXPECT_EQ(logs.count(LogLevel::Warning, "precondition"), 1u) << logs.text();
}

TEST_F(EngineTest, ContainersHoldOneReferenceEachAndRemovalGivesItBack) {
    // Held by the test so that the node survives removal from the scene and its count can still be
    // read.
    RefPtr<Node> child = Node::create();
    frames(1);
    // Read after a frame so that the pool's temporary reference is not part of the baseline.
    unsigned alone = child->getReferenceCount();
    scene()->addChild(child);
    EXPECT_EQ(alone + 1, child->getReferenceCount());
    child->removeFromParent();
    EXPECT_EQ(alone, child->getReferenceCount());
    EXPECT_EQ(nullptr, child->getParent());
}

TEST_F(EngineTest, RemovingWithCleanupStopsActionsAndSchedulesWithoutCleanupOnlyPausesThem) {
    // While the nodes are off stage no parent holds them; these references keep them alive for the
    // later checks.
    RefPtr<Node> kept = Node::create();
    RefPtr<Node> cleaned = Node::create();
    int keptTicks = 0, cleanedTicks = 0;
    for (Node* n : {kept.get(), cleaned.get()}) {
        scene()->addChild(n);
        n->runAction(MoveBy::create(1.0f, {60, 0}));
    }
    kept->schedule([&](float) { ++keptTicks; }, "tick");
    cleaned->schedule([&](float) { ++cleanedTicks; }, "tick");
    // Half of the one-second move: 30 frames bring both nodes to x = 30 and both counters to 30.
    frames(30);
    ASSERT_EQ(30, keptTicks);

    kept->removeFromParentAndCleanup(false);
    cleaned->removeFromParentAndCleanup(true);
    frames(10);
    // Neither counter moves, but for different reasons: the kept node's schedule is paused, the
    // cleaned one's is gone. The action counts and isScheduled below tell the two apart.
    EXPECT_EQ(30, keptTicks);
    EXPECT_EQ(30, cleanedTicks);
    EXPECT_EQ(1u, kept->getNumberOfRunningActions());
    EXPECT_EQ(0u, cleaned->getNumberOfRunningActions());
    EXPECT_FALSE(cleaned->isScheduled("tick"));

    // Back on stage the kept node carries on from where it stopped.
    scene()->addChild(kept);
    frames(30);
    EXPECT_EQ(60, keptTicks);
    EXPECT_NEAR(60, kept->getPositionX(), kTolerance);
    // Its action was dropped at the halfway point, so it stays at 30 while the kept node finishes
    // its 60.
    EXPECT_NEAR(30, cleaned->getPositionX(), kTolerance);
}

TEST_F(EngineTest, RemoveAllChildrenEmptiesTheNodeAndEndsEachChild) {
    std::vector<std::string> journal;
    Node* parent = Node::create();
    scene()->addChild(parent);
    for (const char* name : {"a", "b", "c"}) parent->addChild(RecordingNode::create(name, &journal));
    // Drops the enter entries made while the children were added, leaving what the removal itself
    // causes.
    journal.clear();
    parent->removeAllChildren();
    EXPECT_EQ(0u, parent->getChildrenCount());
    for (const char* name : {"a", "b", "c"}) {
        // Searches for the entries rather than comparing the whole list, so the order in which the
        // children are taken down is left open.
        EXPECT_NE(std::find(journal.begin(), journal.end(), std::string(name) + ":exit"), journal.end()) << name;
        EXPECT_NE(std::find(journal.begin(), journal.end(), std::string(name) + ":cleanup"), journal.end()) << name;
    }
}

// --- lifecycle -----------------------------------------------------------------------------------------------

TEST_F(EngineTest, LifecycleMomentsRunInOrderDownTheTree) {
    std::vector<std::string> journal;
    auto* parent = RecordingNode::create("p", &journal);
    parent->addChild(RecordingNode::create("c", &journal));
    EXPECT_TRUE(journal.empty()) << "nothing happens off stage";

    scene()->addChild(parent);
    // Each moment passes through the whole subtree, parent first, before the next one begins: the
    // child has entered before the parent hears that entering finished.
    EXPECT_EQ((std::vector<std::string>{"p:enter", "c:enter", "p:enterFinished", "c:enterFinished"}), journal);
    EXPECT_TRUE(parent->isRunning());

    journal.clear();
    parent->removeFromParent();
    // Leaving works in the same stages, and cleanup comes last, after both nodes have exited. A
    // plain removeFromParent() includes the cleanup.
    EXPECT_EQ((std::vector<std::string>{"p:exitStarted", "c:exitStarted", "p:exit", "c:exit", "p:cleanup", "c:cleanup"}),
              journal);
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(EngineTest, PerNodeCallbacksFireAtTheirMoments) {
    std::vector<std::string> seen;
    Node* node = Node::create();
    // The callbacks have to be set before addChild, because adding to a running scene fires the
    // two enter moments within that call.
    node->setOnEnterCallback([&] { seen.push_back("enter"); });
    node->setOnEnterTransitionDidFinishCallback([&] { seen.push_back("enterFinished"); });
    node->setOnExitTransitionDidStartCallback([&] { seen.push_back("exitStarted"); });
    node->setOnExitCallback([&] { seen.push_back("exit"); });
    scene()->addChild(node);
    node->removeFromParent();
    EXPECT_EQ((std::vector<std::string>{"enter", "enterFinished", "exitStarted", "exit"}), seen);
}

// A child added while its parent is entering (before "enter transition finished") waits for the parent's finish
// instead of hearing it twice.
TEST_F(EngineTest, ChildAddedDuringTheEnterTransitionHearsFinishedOnceWithItsParent) {
    std::vector<std::string> journal;
    RefPtr<Node> parent = Node::create();
    parent->onEnter(); // entered, the enter transition still running
    parent->addChild(RecordingNode::create("late", &journal));
    EXPECT_EQ((std::vector<std::string>{"late:enter"}), journal);

    parent->onEnterTransitionDidFinish();
    EXPECT_EQ((std::vector<std::string>{"late:enter", "late:enterFinished"}), journal);

    // A child added once the parent has finished entering gets both moments at once.
    journal.clear();
    parent->addChild(RecordingNode::create("settled", &journal));
    EXPECT_EQ((std::vector<std::string>{"settled:enter", "settled:enterFinished"}), journal);

    // This parent was entered by hand and never joined the scene, so it is also taken out by hand,
    // in the order a normal removal uses.
    parent->onExitTransitionDidStart();
    parent->onExit();
}

TEST_F(EngineTest, CallbackThatRemovesASiblingDuringExitIsSafe) {
    // Each child removes the next one when it exits; the walk must not touch a destroyed node.
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first);
    parent->addChild(second);
    scene()->addChild(parent);
    int secondExits = 0;
    // Removes a sibling while the parent is still walking its children. The parent holds the last
    // reference to it, so the walk has to keep that node alive until it is done with it.
    first->setOnExitCallback([parent, second] { parent->removeChild(second, true); });
    second->setOnExitCallback([&secondExits] { ++secondExits; });
    frames(1); // the pool lets go: the parent holds the only reference to each child
    std::int64_t before = Ref::liveObjectCount();
    parent->removeFromParent();
    frames(1);
    // Exactly one exit: the removal from inside the callback and the parent's own walk must not
    // both deliver it.
    EXPECT_EQ(1, secondExits);
    // Shows that nodes were really destroyed and not kept by a leftover reference; the exact
    // number is not fixed.
    EXPECT_LT(Ref::liveObjectCount(), before);
}

// --- actions and pausing -------------------------------------------------------------------------------------

TEST_F(EngineTest, ActionsAreFoundStoppedByTagAndCounted) {
    Node* node = Node::create();
    scene()->addChild(node);
    Action* a = node->runAction(MoveBy::create(1, {10, 0}));
    a->setTag(5);
    Action* b = node->runAction(MoveBy::create(1, {0, 10}));
    b->setTag(5);
    node->runAction(MoveBy::create(1, {0, 10}))->setTag(6);
    EXPECT_EQ(3u, node->getNumberOfRunningActions());
    // With two actions sharing tag 5, the lookup returns the one started first. No frame runs in
    // this test, so nothing finishes by itself and the counts change through the stop calls alone.
    EXPECT_EQ(a, node->getActionByTag(5));
    node->stopActionByTag(5); // the first of that tag only
    EXPECT_EQ(b, node->getActionByTag(5));
    EXPECT_EQ(2u, node->getNumberOfRunningActions());
    node->stopAllActionsByTag(5);
    EXPECT_EQ(nullptr, node->getActionByTag(5));
    node->stopAction(node->getActionByTag(6));
    EXPECT_EQ(0u, node->getNumberOfRunningActions());
}

TEST_F(EngineTest, PauseFreezesActionsAndSchedulesUntilResume) {
    Node* node = Node::create();
    scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    node->pause();
    frames(20);
    EXPECT_EQ(10, ticks);
    EXPECT_NEAR(10, node->getPositionX(), kTolerance);
    node->resume();
    frames(5);
    EXPECT_EQ(15, ticks);
    // Paused time is not made up afterwards: 10 frames before and 5 after give 15, not 35.
    EXPECT_NEAR(15, node->getPositionX(), kTolerance);
}

TEST_F(EngineTest, ActionRunOffStageWaitsUntilTheNodeEnters) {
    RefPtr<Node> node = Node::create();
    node->runAction(MoveBy::create(0.5f, {30, 0}));
    frames(10);
    // Compared exactly, since a waiting action must not have touched the position at all.
    EXPECT_EQ(0, node->getPositionX());
    scene()->addChild(node);
    frames(10);
    // 30 units in half a second is one unit a frame. Had the 10 frames off stage counted, x would
    // be 20.
    EXPECT_NEAR(10, node->getPositionX(), kTolerance);
}

// --- components ----------------------------------------------------------------------------------------------

class ProbeComponent : public Component {
public:
    // The journal is borrowed and must outlive the component, because detaching still writes to
    // it.
    static ProbeComponent* create(std::string name, std::vector<std::string>* journal) {
        auto* c = new ProbeComponent();
        c->setName(std::move(name));
        c->journal_ = journal;
        c->autorelease();
        return c;
    }
    void onAdd() override { note("add"); }
    void onRemove() override { note("remove"); }
    void onEnter() override { note("enter"); }
    void onExit() override { note("exit"); }
    void update(float) override { ++updates; }
    int updates = 0;

private:
    // The name goes in front so that several probes can share one journal and still be told apart.
    void note(const char* what) { journal_->push_back(getName() + ":" + what); }
    std::vector<std::string>* journal_;
};

TEST_F(EngineTest, ComponentsAttachByNameNotifyAndDetach) {
    std::vector<std::string> journal;
    RefPtr<Node> node = Node::create();
    RefPtr<ProbeComponent> drag = ProbeComponent::create("drag", &journal);
    frames(1); // the pool lets go: only the test holds it
    unsigned alone = drag->getReferenceCount();

    EXPECT_TRUE(node->addComponent(drag));
    EXPECT_EQ(node.get(), drag->getOwner());
    EXPECT_EQ(alone + 1, drag->getReferenceCount());
    // A second component of the same name is refused without being notified: the journal compared
    // at the end holds a single add.
    EXPECT_FALSE(node->addComponent(ProbeComponent::create("drag", &journal))) << "one component per name";
    EXPECT_FALSE(node->addComponent(drag)) << "already attached";
    EXPECT_EQ(drag.get(), node->getComponent("drag"));
    EXPECT_EQ(nullptr, node->getComponent("tap"));

    scene()->addChild(node);
    frames(3);
    EXPECT_EQ(3, drag->updates);
    drag->setEnabled(false);
    frames(3);
    EXPECT_EQ(3, drag->updates) << "a disabled component gets no update";

    // Leaving the stage delivers the exit, so the removal that follows adds just the remove entry.
    // Taking a component off a running node delivers both.
    node->removeFromParent();
    EXPECT_TRUE(node->removeComponent("drag"));
    EXPECT_EQ(nullptr, drag->getOwner());
    EXPECT_EQ(alone, drag->getReferenceCount());
    EXPECT_FALSE(node->removeComponent("drag"));
    EXPECT_EQ((std::vector<std::string>{"drag:add", "drag:enter", "drag:exit", "drag:remove"}), journal);
}

TEST_F(EngineTest, RemoveAllComponentsDetachesEveryOne) {
    std::vector<std::string> journal;
    Node* node = Node::create();
    scene()->addChild(node);
    node->addComponent(ProbeComponent::create("a", &journal));
    node->addComponent(ProbeComponent::create("b", &journal));
    journal.clear();
    node->removeAllComponents();
    EXPECT_TRUE(node->getComponents().empty());
    // Sorted because the order in which components are detached is not part of what is checked.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ((std::vector<std::string>{"a:exit", "a:remove", "b:exit", "b:remove"}), journal);
}

// Takes itself off its node from one of its own detach notifications, as a one-shot behaviour does.
class SelfRemovingComponent : public Component {
public:
    // Selects the notification from which the component asks to be removed.
    enum class From { Exit, Remove };
    static SelfRemovingComponent* create(From from, std::vector<std::string>* journal) {
        return createInitialised(new (std::nothrow) SelfRemovingComponent(), [&](SelfRemovingComponent& made) {
            made.setName("one-shot");
            made.from_ = from;
            made.journal_ = journal;
            return true;
        });
    }
    void onExit() override { leave(From::Exit, "exit"); }
    void onRemove() override { leave(From::Remove, "remove"); }

private:
    // The journal entry is written before the test, so notifications from the nested removal are
    // recorded too. The flag is set before calling the owner; otherwise that nested removal would
    // come back here and start another without end. The owner must still be set while onExit and
    // onRemove run, since it is used for the call.
    void leave(From when, const char* what) {
        journal_->push_back(what);
        if (when == from_ && !leaving_) {
            leaving_ = true;
            getOwner()->removeComponent(this);
        }
    }
    From from_ = From::Exit;
    bool leaving_ = false;
    std::vector<std::string>* journal_ = nullptr;
};

TEST_F(EngineTest, AComponentThatRemovesItselfWhileBeingRemovedIsDetachedOnceAndFreed) {
    using From = SelfRemovingComponent::From;
    const struct {
        From from;
        // From its exit: the outer removal says exit, the nested one says exit and remove, and the
        // outer one then finds it detached and adds nothing. From its detach: the outer removal
        // has already said exit and remove when the nested one says both again, giving four
        // entries.
        std::vector<std::string> notifications;
    } cases[] = {
        {From::Exit, {"exit", "exit", "remove"}},
        {From::Remove, {"exit", "remove", "exit", "remove"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from == From::Exit ? "from its exit" : "from its detach");
        std::vector<std::string> journal;
        RefPtr<Node> node = Node::create();
        scene()->addChild(node);
        node->addComponent(SelfRemovingComponent::create(c.from, &journal));
        frames(1); // the pool lets go: only the node holds the component
        const std::int64_t live = Ref::liveObjectCount();

        EXPECT_TRUE(node->removeComponent("one-shot"));
        EXPECT_EQ(nullptr, node->getComponent("one-shot"));
        // No frame runs between the removal and this count, so the component must be freed by the
        // removal itself, not by a later pool drain. A second release would act on a destroyed
        // object.
        EXPECT_EQ(live - 1, Ref::liveObjectCount()) << "released exactly once, after its notifications";
        EXPECT_EQ(c.notifications, journal);
        node->removeFromParent();
    }
}

// --- identity and user data ----------------------------------------------------------------------------------

TEST_F(EngineTest, UserDataAndUserObjectAreKeptWithTheNode) {
    RefPtr<Node> node = Node::create();
    node->setUserData(42);
    // The cast must name the exact stored type: the literal 42 is kept as an int, and asking for
    // another type would throw.
    EXPECT_EQ(42, std::any_cast<int>(node->getUserData()));
    RefPtr<Node> payload = Node::create();
    frames(1);
    unsigned alone = payload->getReferenceCount();
    node->setUserObject(payload);
    // The node retains its user object, and setting null gives that reference back.
    EXPECT_EQ(alone + 1, payload->getReferenceCount());
    node->setUserObject(nullptr);
    EXPECT_EQ(alone, payload->getReferenceCount());
}

// --- opacity and colour cascading ----------------------------------------------------------------------------

struct CascadeCase {
    const char* what;
    bool cascadeOpacity;
    bool cascadeColor;
    // What the child is expected to show after the parent's share is applied, not the value set on
    // it, which is 200 in each row.
    std::uint8_t childOpacity;
    Color3B childColor;
};

class NodeCascadeTest : public EngineTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(NodeCascadeTest, ParentLookReachesChildrenOnlyWhenCascading) {
    const CascadeCase& c = GetParam();
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    scene()->addChild(parent);
    child->setOpacity(200);
    child->setColor({200, 100, 255});
    // Both flags are set before the parent's look changes, so the new opacity and colour must
    // travel down through the setters.
    parent->setCascadeOpacityEnabled(c.cascadeOpacity);
    parent->setCascadeColorEnabled(c.cascadeColor);
    parent->setOpacity(128);
    parent->setColor({128, 255, 0});

    EXPECT_EQ(c.childOpacity, child->getDisplayedOpacity());
    EXPECT_EQ(c.childColor, child->getDisplayedColor());
    EXPECT_EQ(200, child->getOpacity()) << "the child's own value is untouched";
    // Cascading is decided at each level: the grandchild keeps its full 255 even in rows where the
    // child itself is dimmed by the parent.
    EXPECT_EQ(255, grandchild->getDisplayedOpacity()) << "the child does not cascade";
}

// 200 * 128 / 255 is about 100.4, so truncating and rounding both give 100 and the rows do not
// depend on which is used.
INSTANTIATE_TEST_SUITE_P(Cases, NodeCascadeTest,
                         ::testing::Values(CascadeCase{"neither", false, false, 200, {200, 100, 255}},
                                           // 200 * 128 / 255 = 100; 200*128/255 = 100, 100*255/255, 255*0/255
                                           CascadeCase{"opacity", true, false, 100, {200, 100, 255}},
                                           CascadeCase{"colour", false, true, 200, {100, 100, 0}},
                                           CascadeCase{"both", true, true, 100, {100, 100, 0}}));

TEST_F(EngineTest, SwitchingCascadeOffGivesChildrenTheirOwnLookBack) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene()->addChild(parent);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(0);
    EXPECT_EQ(0, child->getDisplayedOpacity());
    // The parent stays at opacity 0. Switching the flag must itself refresh the children, as no
    // opacity setter is called afterwards.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(255, child->getDisplayedOpacity());

    // A child added under a cascading parent takes the parent's look at once.
    parent->setCascadeOpacityEnabled(true);
    // Its own opacity is the default 255 and the parent's does not change after the add, so the 0
    // it shows has to be applied by addChild.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(0, late->getDisplayedOpacity());
}

} // namespace
