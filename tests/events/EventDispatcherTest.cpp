// The event dispatcher: touch priority and swallowing over overlapping nodes, fixed priorities, claimed touches,
// enabling and pausing, keys, acceleration, custom events, and listeners changed during a dispatch. Touches go
// through the headless driver, so they take the platform's path (frame pixels to design units).
#include "EngineTestSupport.h"

#include "engine/events/EventDispatcher.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/platform/GLView.h"

#include <functional>
#include <map>

using namespace engine;
using enginetest::EngineTest;

namespace {

// Each test builds overlapping or paused listeners here, drives input through the headless driver
// and compares the journal with an exact list, so both the order of deliveries and any extra one
// count. The members are public because the lambdas in the case table below are not members of the
// class, yet call touchable on the fixture.
class EventTest : public EngineTest {
public:
    EventDispatcher& dispatcher() { return *director().getEventDispatcher(); }

    // A 100 x 100 node at (x, y) whose listener claims touches inside it and notes every phase as "name:phase".
    Node* touchable(Node* parent, const std::string& name, Vec2 at = {100, 100}, int z = 0, bool swallow = true) {
        Node* node = Node::create();
        node->setName(name);
        // The size makes a node at (100, 100) cover 100 to 200 on both axes, so the usual tap at
        // (150, 150) falls in its middle. A child placed at {0, 0} covers the same square as its
        // parent.
        node->setContentSize({100, 100});
        node->setPosition(at);
        parent->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name is captured by value because the parameter is a reference that may be gone by
        // the time a touch arrives. The node is captured as a bare pointer, which relies on the
        // listener being dropped together with its node.
        listener->onTouchBegan = [this, node, name](Touch* t, Event*) {
            // Testing in the node's own space makes nesting work: for a child at {0, 0} under a
            // parent at {100, 100}, the tap at (150, 150) becomes (50, 50). The size is read at
            // touch time, so a test may resize the node after this call.
            Vec2 local = node->convertToNodeSpace(t->getLocation());
            Size size = node->getContentSize();
            bool inside = Rect(0, 0, size.width, size.height).containsPoint(local);
            if (inside) journal.push_back(name + ":began");
            // True claims the touch, and the later phases then go to this listener wherever the
            // finger moves. False leaves the touch to the listeners behind and adds nothing to the
            // journal.
            return inside;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + ":cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        // The map holds a reference, so a test can still ask about a listener after the dispatcher
        // and its node have let go of it. A second node with the same name replaces the entry, so
        // names should differ within a test.
        listeners[name] = listener;
        return node;
    }

    // One frame runs after the press and another after the release, so both phases have been
    // delivered by the time this returns and the journal can be checked at once.
    void tapAt(Vec2 p) {
        driver().touchDown(p);
        frames(1);
        driver().touchUp(p);
        frames(1);
    }

    std::vector<std::string> journal;
    std::map<std::string, RefPtr<EventListenerTouchOneByOne>> listeners;
};

// --- priority over overlapping nodes -------------------------------------------------------------------------

struct OverlapCase {
    const char* what;
    // The fixture is passed in because the table is built when the tests are registered, before
    // any fixture or scene exists.
    std::function<void(EventTest&, Node* scene)> build;
    std::vector<std::string> expected; // what a tap at (150, 150) reaches
};

class OverlapTest : public EventTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, FrontMostInDrawingOrderGetsTheTouchFirst) {
    GetParam().build(*this, scene());
    // The journal starts empty for each case, as each one gets its own fixture, so the comparison
    // covers this tap alone.
    tapAt({150, 150});
    EXPECT_EQ(GetParam().expected, journal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapTest,
    ::testing::Values(
        OverlapCase{"later sibling is in front",
                    [](EventTest& t, Node* s) {
                        // Same place and same z, so only the order of adding decides. The front
                        // node swallows the touch, which is why nothing from "a" may appear.
                        t.touchable(s, "a");
                        t.touchable(s, "b");
                    },
                    {"b:began", "b:ended"}},
        OverlapCase{"higher z is in front of a later sibling",
                    [](EventTest& t, Node* s) {
                        // "a" is added first and would lie behind, but its z of 1 outranks the 0
                        // of "b".
                        t.touchable(s, "a", {100, 100}, 1);
                        t.touchable(s, "b", {100, 100}, 0);
                    },
                    {"a:began", "a:ended"}},
        OverlapCase{"child is in front of its parent",
                    [](EventTest& t, Node* s) {
                        Node* p = t.touchable(s, "parent", {100, 100});
                        t.touchable(p, "child", {0, 0});
                    },
                    {"child:began", "child:ended"}},
        OverlapCase{"negative z child is behind its parent",
                    [](EventTest& t, Node* s) {
                        // A child with a negative z is drawn before its parent and so lies behind
                        // it, although both cover the same square.
                        Node* p = t.touchable(s, "parent", {100, 100});
                        t.touchable(p, "child", {0, 0}, -1);
                    },
                    {"parent:began", "parent:ended"}},
        OverlapCase{"a whole subtree sits in front of a lower one whatever its children's z",
                    [](EventTest& t, Node* s) {
                        // From front to back the order is front, frontChild, backChild, back. The
                        // z of 100 ranks backChild only within its own parent, and the -5 puts
                        // frontChild behind front but still ahead of the whole other subtree.
                        Node* front = t.touchable(s, "front", {100, 100}, 1);
                        Node* back = t.touchable(s, "back", {100, 100}, 0);
                        t.touchable(back, "backChild", {0, 0}, 100);
                        t.touchable(front, "frontChild", {0, 0}, -5);
                    },
                    {"front:began", "front:ended"}},
        OverlapCase{"reordering changes who is in front",
                    [](EventTest& t, Node* s) {
                        // "b" is in front when added; raising "a" to 3 afterwards has to be seen
                        // by the next touch, so an order worked out earlier must not be reused.
                        Node* a = t.touchable(s, "a");
                        t.touchable(s, "b");
                        a->setLocalZOrder(3);
                    },
                    {"a:began", "a:ended"}},
        OverlapCase{"a node that does not swallow lets the touch through",
                    [](EventTest& t, Node* s) {
                        // Both listeners claim the touch here: "b" takes it without swallowing,
                        // then "a" is asked as well. The release therefore goes to both, again
                        // front first.
                        t.touchable(s, "a");
                        t.touchable(s, "b", {100, 100}, 0, false);
                    },
                    {"b:began", "a:began", "b:ended", "a:ended"}},
        OverlapCase{"a touch outside the front node reaches the one behind",
                    [](EventTest& t, Node* s) {
                        // "b" covers 160 to 260, so (150, 150) misses it. Its listener is asked
                        // first and returns false, and a swallowing listener stops the touch only
                        // if it claims it.
                        t.touchable(s, "a", {100, 100});
                        t.touchable(s, "b", {160, 160});
                    },
                    {"a:began", "a:ended"}}));

TEST_F(EventTest, FixedPrioritiesComeBeforeAndAfterTheSceneGraphOnes) {
    // This node must not swallow, or the listeners with positive priorities, which come after it,
    // would never be asked.
    touchable(scene(), "graph", {100, 100}, 0, false);
    auto fixed = [this](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            journal.push_back(name);
            // Refusing the touch keeps these listeners out of the later phases, so each is noted
            // once and the release reaches "graph" alone.
            return false;
        };
        dispatcher().addEventListenerWithFixedPriority(l, priority);
    };
    fixed("plus5", 5);
    fixed("minus1", -1);
    fixed("plus1", 1);
    fixed("minus9", -9);
    tapAt({150, 150});
    // Negative priorities run first in ascending order, then the scene graph, then the positive
    // ones: -9, -1, graph, 1, 5. The trailing "graph:ended" belongs to the release.
    EXPECT_EQ((std::vector<std::string>{"minus9", "minus1", "graph:began", "plus1", "plus5", "graph:ended"}), journal);
}

// Zero is the level that stands for the scene graph listeners, between the negative and positive
// ones, so a fixed listener cannot take it. The refusal leaves the listener unregistered and logs
// a warning.
TEST_F(EventTest, FixedPriorityZeroIsRefused) {
    LogCapture logs{LogLevel::Warning};
    auto* l = EventListenerTouchOneByOne::create();
    dispatcher().addEventListenerWithFixedPriority(l, 0);
    EXPECT_FALSE(dispatcher().hasListener(l));
    EXPECT_FALSE(logs.lines().empty());
}

// --- claimed touches -----------------------------------------------------------------------------------------

TEST_F(EventTest, ClaimedTouchGoesToItsClaimerForMoveEndAndCancel) {
    // "back" would accept a touch without swallowing it, so its absence from the journal shows
    // that "front" swallowed the press and that the move and release follow the claim and not the
    // position.
    touchable(scene(), "back", {100, 100}, 0, false);
    touchable(scene(), "front", {100, 100});
    driver().touchDown({150, 150});
    frames(1);
    driver().touchMove({400, 400}); // far outside both: the claimer still follows
    frames(1);
    driver().touchUp({400, 400});
    frames(1);
    EXPECT_EQ((std::vector<std::string>{"front:began", "front:moved", "front:ended"}), journal);

    journal.clear();
    driver().touchDown({150, 150});
    frames(1);
    driver().touchCancel({150, 150});
    frames(1);
    EXPECT_EQ((std::vector<std::string>{"front:began", "front:cancelled"}), journal);
    // A cancel has to drop the claim just as a release does; otherwise the listener would go on
    // holding a touch that has ended.
    EXPECT_TRUE(listeners["front"]->getClaimedTouches().empty());
}

TEST_F(EventTest, TwoFingersAreTrackedApart) {
    // The nodes cover 0 to 100 and 300 to 400 in x, so finger 1 at 50 and finger 2 at 350 are
    // claimed by different listeners.
    touchable(scene(), "left", {0, 100});
    touchable(scene(), "right", {300, 100});
    driver().touchDown({50, 150}, 1);
    driver().touchDown({350, 150}, 2);
    frames(1);
    // Finger 2 is released and finger 1 moved before the next frame. The two events must keep this
    // order, and ending one touch must leave the other claim in place.
    driver().touchUp({350, 150}, 2);
    driver().touchMove({60, 150}, 1);
    frames(1);
    driver().touchUp({60, 150}, 1);
    frames(1);
    EXPECT_EQ((std::vector<std::string>{"left:began", "right:began", "right:ended", "left:moved", "left:ended"}), journal);
}

TEST_F(EventTest, MoveOrEndWithoutAPressIsIgnored) {
    touchable(scene(), "a");
    // Without a press no listener holds a claim, so both events are dropped even though the point
    // lies inside the node.
    driver().touchMove({150, 150});
    driver().touchUp({150, 150});
    frames(1);
    EXPECT_TRUE(journal.empty());
}

// --- touch geometry in design units --------------------------------------------------------------------------

struct FrameCase {
    Size frame;
};

class TouchGeometryTest : public EventTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    // The frame size comes from the test parameter, so each case gets a driver with a view of
    // another shape.
    HeadlessDriver::Options options() const override {
        HeadlessDriver::Options o;
        o.frameSize = GetParam().frame;
        return o;
    }
};

TEST_P(TouchGeometryTest, LocationPreviousStartAndDeltaAreInDesignUnits) {
    // The points below are design units that go through frame pixels and back. On 1080 x 1920 the
    // ratios to the design size are 1.6875 and 2, so the frame has another shape than the design
    // and a slip in scale or offset would show up in the locations.
    driver().view().setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    struct Seen { Vec2 location, previous, start, delta; };
    std::vector<Seen> seen;
    auto* l = EventListenerTouchOneByOne::create();
    // Copies the values at every phase, so what was seen while the touch began is not changed by
    // its later movement.
    auto note = [&](Touch* t) { seen.push_back({t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()}); };
    l->onTouchBegan = [&](Touch* t, Event*) { note(t); return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { note(t); };
    l->onTouchEnded = [&](Touch* t, Event*) { note(t); };
    // A fixed priority needs no node, so the test depends on the touch's coordinates alone and not
    // on a hit test.
    dispatcher().addEventListenerWithFixedPriority(l, 1);

    driver().touchDown({100, 200});
    frames(1);
    driver().touchMove({130, 160});
    frames(1);
    // The release is at another point than the last move, so the ended phase has a delta of its
    // own: (135, 150) minus (130, 160) is (5, -10).
    driver().touchUp({135, 150});
    frames(1);

    // Must be an ASSERT, since the lines below index the first three entries.
    ASSERT_EQ(3u, seen.size());
    // Leaves room for float rounding on the way from design units to pixels and back.
    const float tol = 0.01f;
    auto near = [&](Vec2 e, Vec2 a, const char* what) {
        EXPECT_NEAR(e.x, a.x, tol) << what;
        EXPECT_NEAR(e.y, a.y, tol) << what;
    };
    near({100, 200}, seen[0].location, "began location");
    near({0, 0}, seen[0].delta, "began delta");
    near({130, 160}, seen[1].location, "moved location");
    near({100, 200}, seen[1].previous, "moved previous");
    near({30, -40}, seen[1].delta, "moved delta");
    near({135, 150}, seen[2].location, "ended location");
    near({5, -10}, seen[2].delta, "ended delta");
    // The start stays at the press point through all phases, while the previous location advances
    // with every event.
    for (const Seen& s : seen) near({100, 200}, s.start, "start");
}

INSTANTIATE_TEST_SUITE_P(Frames, TouchGeometryTest,
                         ::testing::Values(FrameCase{{640, 960}}, FrameCase{{1080, 1920}}, FrameCase{{1536, 2048}}));

// --- enabling, pausing, the global switch --------------------------------------------------------------------

TEST_F(EventTest, DisabledListenerIsSkippedUntilEnabledAgain) {
    // Both nodes cover the same square. With "front" disabled the tap falls through to "back";
    // enabled again, "front" takes it and swallows it, without having to be registered anew.
    touchable(scene(), "back");
    touchable(scene(), "front");
    listeners["front"]->setEnabled(false);
    tapAt({150, 150});
    listeners["front"]->setEnabled(true);
    tapAt({150, 150});
    EXPECT_EQ((std::vector<std::string>{"back:began", "back:ended", "front:began", "front:ended"}), journal);
}

TEST_F(EventTest, PausingANodesListenersWithItsSubtreeSilencesThemUntilResumed) {
    Node* panel = touchable(scene(), "panel", {0, 0});
    // The panel has to lie under the button's square, 100 to 200, so that a tap at (150, 150)
    // could reach either one. Silence then means that both are paused.
    panel->setContentSize({400, 400});
    touchable(panel, "button", {100, 100});
    dispatcher().pauseEventListenersForTarget(panel, true);
    tapAt({150, 150});
    EXPECT_TRUE(journal.empty());

    dispatcher().resumeEventListenersForTarget(panel, true);
    tapAt({150, 150});
    EXPECT_EQ((std::vector<std::string>{"button:began", "button:ended"}), journal);

    // Without the subtree only the node's own listener pauses.
    journal.clear();
    // The button's pause lets the same tap fall through to the panel behind it, which shows that a
    // paused listener does not swallow either.
    dispatcher().pauseEventListenersForTarget(panel->getChildByName("button"), false);
    tapAt({150, 150});
    EXPECT_EQ((std::vector<std::string>{"panel:began", "panel:ended"}), journal);
}

TEST_F(EventTest, NodeOffStageGetsNothing) {
    // The reference keeps the subtree alive while it is off the stage, so that it can be added
    // back twice.
    RefPtr<Node> holder = Node::create();
    Node* node = touchable(holder, "offstage", {100, 100}); // its parent is not on stage
    tapAt({150, 150});
    EXPECT_TRUE(journal.empty());

    // Nothing is registered again here: entering the stage with the parent is what wakes the
    // listener.
    scene()->addChild(holder);
    tapAt({150, 150});
    EXPECT_EQ((std::vector<std::string>{"offstage:began", "offstage:ended"}), journal);

    journal.clear();
    // Without cleanup the listener stays registered but sleeps, so adding the holder back would
    // wake it. With cleanup, as further down, the registration itself goes.
    holder->removeFromParentAndCleanup(false);
    tapAt({150, 150});
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(dispatcher().hasListener(listeners["offstage"])) << "only paused, not removed";

    // Removed with cleanup, its listeners are gone.
    scene()->addChild(holder);
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(dispatcher().hasListener(listeners["offstage"]));
}

TEST_F(EventTest, NodePauseSilencesItsListenerAndResumeBringsItBack) {
    Node* node = touchable(scene(), "a");
    // Pausing the node itself, and not its listeners through the dispatcher, must silence touches
    // as well.
    node->pause();
    tapAt({150, 150});
    EXPECT_TRUE(journal.empty());
    node->resume();
    tapAt({150, 150});
    EXPECT_EQ((std::vector<std::string>{"a:began", "a:ended"}), journal);
}

TEST_F(EventTest, GlobalSwitchOffDeliversNothing) {
    touchable(scene(), "a");
    int keys = 0, customs = 0;
    auto* k = EventListenerKeyboard::create();
    // The back key reports a press and a release; counting the release alone gives one per key.
    k->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
    dispatcher().addEventListenerWithFixedPriority(k, 1);
    dispatcher().addCustomEventListener("ping", [&](EventCustom*) { ++customs; });

    dispatcher().setEnabled(false);
    tapAt({150, 150});
    driver().backKey();
    frames(1);
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(0, keys);
    EXPECT_EQ(0, customs);

    // The counts below are exactly one round: two journal entries for the tap, one key and one
    // custom event. Input sent while the switch was off is lost, not kept and delivered now.
    dispatcher().setEnabled(true);
    tapAt({150, 150});
    driver().backKey();
    frames(1);
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(2u, journal.size());
    EXPECT_EQ(1, keys);
    EXPECT_EQ(1, customs);
}

// A touch claimed before input is switched off and released while it is off leaves no stale claim behind.
TEST_F(EventTest, TouchEndingWhileInputIsOffDropsItsClaim) {
    touchable(scene(), "a");
    driver().touchDown({150, 150});
    frames(1);
    dispatcher().setEnabled(false);
    // The listener is not told about this release, but the dispatcher must still drop the claim it
    // holds.
    driver().touchUp({150, 150});
    frames(1);
    dispatcher().setEnabled(true);
    EXPECT_TRUE(listeners["a"]->getClaimedTouches().empty());
    tapAt({150, 150});
    // The first "a:began" has no end, because its release came while input was off. The second
    // pair comes from the new tap.
    EXPECT_EQ((std::vector<std::string>{"a:began", "a:began", "a:ended"}), journal);
}

// --- keys, acceleration, custom events -----------------------------------------------------------------------

TEST_F(EventTest, BackKeyIsReportedOnPressAndOnRelease) {
    std::vector<std::string> keys;
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](KeyCode code, Event*) { keys.push_back(code == KeyCode::Back ? "press back" : "press other"); };
    k->onKeyReleased = [&](KeyCode code, Event*) { keys.push_back(code == KeyCode::Back ? "release back" : "release other"); };
    dispatcher().addEventListenerWithFixedPriority(k, 1);
    driver().backKey();
    frames(1);
    EXPECT_EQ((std::vector<std::string>{"press back", "release back"}), keys);
}

// Key listeners bound to nodes are asked front first, like touches. The dialog is added later and
// so is in front, and stopping the event there keeps it from the screen behind.
TEST_F(EventTest, KeyboardListenerOfANodeFollowsDrawingOrderAndCanStopTheKey) {
    std::vector<std::string> order;
    auto keyed = [&](const std::string& name, bool stop) {
        Node* n = Node::create();
        scene()->addChild(n);
        auto* k = EventListenerKeyboard::create();
        // The name and the flag are copied since they are parameters of the helper, which has
        // returned before the key arrives; the list outlives the listeners' use and is taken by
        // reference.
        k->onKeyReleased = [&order, name, stop](KeyCode, Event* e) {
            order.push_back(name);
            if (stop) e->stopPropagation();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(k, n);
    };
    keyed("screen", false);
    keyed("dialog", true); // in front, handles the press
    driver().backKey();
    frames(1);
    EXPECT_EQ((std::vector<std::string>{"dialog"}), order);
}

TEST_F(EventTest, AccelerometerReadingsArriveAsGiven) {
    std::vector<Acceleration> readings;
    dispatcher().addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](const Acceleration& a, Event*) { readings.push_back(a); }), 1);
    driver().tilt({0.25, -0.5, -0.75, 0});
    frames(1);
    driver().tilt({-1, 0, 0, 0});
    frames(1);
    ASSERT_EQ(2u, readings.size());
    EXPECT_DOUBLE_EQ(0.25, readings[0].x);
    EXPECT_DOUBLE_EQ(-0.5, readings[0].y);
    EXPECT_DOUBLE_EQ(-0.75, readings[0].z);
    EXPECT_DOUBLE_EQ(-1, readings[1].x);
    // Both tilts are given with the same trailing 0, so the time of a reading has to be set on its
    // way to the listener.
    EXPECT_GT(readings[1].timestamp, readings[0].timestamp);
}

TEST_F(EventTest, CustomEventsReachOnlyListenersOfTheirName) {
    std::vector<std::string> got;
    int payload = 7;
    dispatcher().addCustomEventListener("onBack", [&](EventCustom* e) {
        // The user data is the bare pointer given at the dispatch, so sender and listener must
        // agree on its type. The payload lives on the stack here, which is enough because the
        // listener runs inside the dispatch.
        got.push_back("onBack " + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    dispatcher().addCustomEventListener("other", [&](EventCustom*) { got.push_back("other"); });
    dispatcher().dispatchCustomEvent("onBack", &payload);
    // An event without listeners is no error. Removal by name further down likewise affects
    // "onBack" alone and leaves "other" in place.
    dispatcher().dispatchCustomEvent("nobody");
    dispatcher().removeCustomEventListeners("onBack");
    dispatcher().dispatchCustomEvent("onBack", &payload);
    dispatcher().dispatchCustomEvent("other");
    EXPECT_EQ((std::vector<std::string>{"onBack 7", "other"}), got);
}

// --- changing listeners during a dispatch --------------------------------------------------------------------

TEST_F(EventTest, ListenersRemovedDuringADispatchAreNotCalledAndAddedOnesWaitForTheNextEvent) {
    std::vector<std::string> got;
    // Declared before the first listener and captured by reference, since that lambda is created
    // before this pointer is assigned.
    EventListenerCustom* second = nullptr;
    EventListenerCustom* added = nullptr;
    dispatcher().addCustomEventListener("e", [&](EventCustom*) {
        got.push_back("first");
        dispatcher().removeEventListener(second);
        // The guard adds the listener once; without it every dispatch would add another and the
        // expected list would keep growing.
        if (!added) added = dispatcher().addCustomEventListener("e", [&](EventCustom*) { got.push_back("added"); });
    });
    second = dispatcher().addCustomEventListener("e", [&](EventCustom*) { got.push_back("second"); });
    dispatcher().dispatchCustomEvent("e");
    // "second" was registered when the event was sent but is removed before its turn, so it is
    // skipped; "added" was not registered at that moment and has to wait.
    EXPECT_EQ((std::vector<std::string>{"first"}), got);
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ((std::vector<std::string>{"first", "first", "added"}), got);
}

// Moving a listener to a fixed priority is done by removing and adding it again, possibly from inside a dispatch;
// it must still be called once per event.
TEST_F(EventTest, ListenerRemovedAndAddedAgainDuringADispatchIsCalledOnce) {
    int calls = 0;
    // The reference keeps the listener alive between the removal and the second registration, when
    // the dispatcher may hold none.
    RefPtr<EventListenerCustom> mover = EventListenerCustom::create("tick", [&](EventCustom*) { ++calls; });
    dispatcher().addEventListenerWithFixedPriority(mover, 5);
    dispatcher().addCustomEventListener("move", [&](EventCustom*) {
        dispatcher().removeEventListener(mover);
        dispatcher().addEventListenerWithFixedPriority(mover, 2);
    });
    dispatcher().dispatchCustomEvent("move");
    EXPECT_TRUE(dispatcher().hasListener(mover));
    EXPECT_EQ(2, mover->getFixedPriority());
    dispatcher().dispatchCustomEvent("tick");
    EXPECT_EQ(1, calls);
    dispatcher().removeEventListener(mover);
    // If adding it again had left a second entry, one removal would not be enough and the count
    // would reach 2.
    dispatcher().dispatchCustomEvent("tick");
    EXPECT_EQ(1, calls) << "one removal takes it off entirely";
}

TEST_F(EventTest, TouchListenerThatRemovesItsNodeDuringBeganIsSafe) {
    Node* doomed = touchable(scene(), "doomed");
    touchable(scene(), "cover", {100, 100}, -1); // behind
    // Replaces the recording callback, so "doomed" leaves nothing in the journal. The listeners
    // map still holds the listener, which keeps this lambda alive while the node it belongs to
    // goes away.
    listeners["doomed"]->onTouchBegan = [doomed](Touch*, Event*) {
        doomed->removeFromParent(); // destroys the node and its listener registration
        return false;
    };
    driver().touchDown({150, 150});
    frames(1);
    driver().touchUp({150, 150});
    frames(1);
    EXPECT_EQ((std::vector<std::string>{"cover:began", "cover:ended"}), journal);
    EXPECT_EQ(nullptr, scene()->getChildByName("doomed"));
}

TEST_F(EventTest, ListenersOfADestroyedNodeAreRemoved) {
    // Held here so the dispatcher can be asked about the listener after the node has gone.
    RefPtr<EventListenerTouchOneByOne> kept;
    {
        Node* node = touchable(scene(), "a");
        kept = listeners["a"];
        node->removeFromParent();
    }
    frames(1);
    EXPECT_FALSE(dispatcher().hasListener(kept));
}

} // namespace

// A listener without its callback is the caller's mistake: the test build stops where it is made; the release build
// warns and makes none, so nothing is registered.
TEST_F(EventTest, AListenerWithoutItsCallbackStopsTheTestBuild) {
    const std::string broken = brokenPrecondition("EventListener.cpp", "callback != nullptr");
    // EXPECT_DEATH runs its statement in a child process, so the test goes on and can check the
    // other two. All three must stop at the same precondition.
    EXPECT_DEATH(EventListenerCustom::create("ADS_SHOW", nullptr), broken);
    EXPECT_DEATH(EventListenerAcceleration::create(nullptr), broken);
    EXPECT_DEATH(dispatcher().addCustomEventListener("ADS_SHOW", nullptr), broken);
}

TEST_F(EventTest, AListenerWithoutItsCallbackIsNotRegisteredInRelease) {
    PreconditionModeScope release(precondition::Mode::Warn);
    LogCapture logs{LogLevel::Warning};
    EXPECT_EQ(dispatcher().addCustomEventListener("ADS_SHOW", nullptr), nullptr);
    EXPECT_EQ(EventListenerAcceleration::create(nullptr), nullptr);
    dispatcher().dispatchCustomEvent("ADS_SHOW"); // no listener to call
    // Two warnings, one for each listener that was not made. The dispatch in between adds none.
    EXPECT_EQ(logs.count(LogLevel::Warning, "precondition"), 2u) << logs.text();
}
