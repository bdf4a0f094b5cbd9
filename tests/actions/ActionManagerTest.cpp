// The action manager's bookkeeping under change: targets step in the order they got their first action, also after
// targets left and came back; actions and targets removed, paused or freed by a callback in the middle of a frame
// are neither stepped afterwards nor touched once gone.
#include "EngineTestSupport.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

// An endless action that calls its function on every step.
class EveryStep : public Action {
public:
    static EveryStep* create(std::function<void()> onStep) {
        auto* made = new EveryStep();
        made->onStep_ = std::move(onStep);
        made->autorelease();
        return made;
    }
    EveryStep* clone() const override { return create(onStep_); }
    void step(float) override { onStep_(); }
    void update(float) override {}
    bool isDone() const override { return false; }

private:
    std::function<void()> onStep_;
};

// A node that says when it is destroyed.
class ProbeNode : public Node {
public:
    static ProbeNode* create(bool* destroyed) {
        auto* node = new ProbeNode();
        node->destroyed_ = destroyed;
        node->autorelease();
        return node;
    }
    ~ProbeNode() override { *destroyed_ = true; }

private:
    bool* destroyed_ = nullptr;
};

class ActionManagerTest : public EngineTest {
protected:
    ActionManager& manager() { return *director().getActionManager(); }

    Node* addNode(const std::string& name) {
        Node* node = Node::create();
        node->setName(name);
        scene()->addChild(node);
        return node;
    }
    // Runs an action on `node` that writes `name` into the journal on every step, then calls `also` if given.
    Action* journaling(Node* node, const std::string& name, std::function<void()> also = nullptr) {
        return node->runAction(EveryStep::create([this, name, also] {
            journal_ += journal_.empty() ? name : " " + name;
            if (also) also();
        }));
    }
    // The names written during one frame.
    std::string frame() {
        journal_.clear();
        frames(1);
        return journal_;
    }

    std::string journal_;
};

TEST_F(ActionManagerTest, TargetsStepInTheOrderOfTheirFirstActionAlsoAfterOthersLeft) {
    std::vector<Node*> nodes;
    for (const char* name : {"n0", "n1", "n2", "n3", "n4", "n5"}) {
        nodes.push_back(addNode(name));
        journaling(nodes.back(), name);
    }
    EXPECT_EQ("n0 n1 n2 n3 n4 n5", frame());
    // Stopped between frames: one target alone, then enough for the manager to tidy its list.
    nodes[1]->stopAllActions();
    EXPECT_EQ("n0 n2 n3 n4 n5", frame());
    for (int i : {2, 3, 4}) nodes[i]->stopAllActions();
    EXPECT_EQ("n0 n5", frame());
    // A target that left comes back at the end of the order, and is stepped once a frame, not once per past life.
    journaling(nodes[2], "n2");
    nodes[0]->stopAllActions();
    journaling(nodes[0], "n0");
    EXPECT_EQ("n5 n2 n0", frame());
    EXPECT_EQ(3u, manager().getNumberOfRunningActions());
    EXPECT_EQ(0u, nodes[1]->getNumberOfRunningActions());
    EXPECT_EQ(1u, nodes[0]->getNumberOfRunningActions());
}

// What "b" does on its first step, with "a", "b" and "c" each running one journaling action (b a second one, "b2").
struct MidFrameCase {
    const char* what;
    std::function<void(Node* a, Node* b, Node* c, Action* b2)> act;
    const char* firstFrame;
    const char* secondFrame;
    std::size_t runningAfter;
};

class ActionManagerMidFrameTest : public ActionManagerTest, public ::testing::WithParamInterface<MidFrameCase> {};

TEST_P(ActionManagerMidFrameTest, ChangesInACallbackTakeEffectWhereTheOrderSays) {
    const MidFrameCase& c = GetParam();
    Node* a = addNode("a");
    Node* b = addNode("b");
    Node* cNode = addNode("c");
    Action* b2 = nullptr;
    bool acted = false;
    journaling(a, "a");
    journaling(b, "b", [&] {
        if (acted) return;
        acted = true;
        c.act(a, b, cNode, b2);
    });
    b2 = journaling(b, "b2");
    journaling(cNode, "c");
    EXPECT_EQ(c.firstFrame, frame()) << c.what;
    EXPECT_EQ(c.secondFrame, frame()) << c.what;
    EXPECT_EQ(c.runningAfter, manager().getNumberOfRunningActions()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionManagerMidFrameTest,
    ::testing::Values(
        MidFrameCase{"b stops all its own actions", [](Node*, Node* b, Node*, Action*) { b->stopAllActions(); },
                     "a b c", "a c", 2},
        MidFrameCase{"b stops its second action before it steps",
                     [](Node*, Node* b, Node*, Action* b2) { b->stopAction(b2); }, "a b c", "a b c", 3},
        MidFrameCase{"b stops the later target", [](Node*, Node*, Node* c, Action*) { c->stopAllActions(); }, "a b b2",
                     "a b b2", 3},
        MidFrameCase{"b stops the earlier target", [](Node* a, Node*, Node*, Action*) { a->stopAllActions(); },
                     "a b b2 c", "b b2 c", 3},
        MidFrameCase{"b pauses itself", [](Node*, Node* b, Node*, Action*) { b->pause(); }, "a b c", "a c", 4},
        MidFrameCase{"b pauses the later target", [](Node*, Node*, Node* c, Action*) { c->pause(); }, "a b b2",
                     "a b b2", 4},
        MidFrameCase{"b pauses and resumes the later target",
                     [](Node*, Node*, Node* c, Action*) {
                         c->pause();
                         c->resume();
                     },
                     "a b b2 c", "a b b2 c", 4},
        MidFrameCase{"b adds to an earlier target and to a new one: both wait a frame",
                     [](Node* a, Node*, Node* c, Action*) {
                         a->runAction(EveryStep::create([] {}));
                         Node* d = Node::create();
                         c->addChild(d);
                         d->runAction(EveryStep::create([] {}));
                     },
                     "a b b2 c", "a b b2 c", 6}),
    [](const ::testing::TestParamInfo<MidFrameCase>& info) { return "Case" + std::to_string(info.index); });

// In these, the frame before the one that matters drains the frame's pool, so only the manager and the scene hold
// the nodes.
TEST_F(ActionManagerTest, ATargetLetGoOfMidFrameLivesUntilTheFrameEnds) {
    bool destroyed = false;
    Node* a = addNode("a");
    Node* doomed = ProbeNode::create(&destroyed);
    scene()->addChild(doomed);
    bool armed = false, aliveInsideTheFrame = false;
    // "a" takes the node off the screen and stops it: the manager's hold is its last one.
    journaling(a, "a", [&] {
        if (!armed || !doomed) return;
        doomed->removeFromParentAndCleanup(false); // its actions keep running: they hold it
        doomed->stopAllActions();
        aliveInsideTheFrame = !destroyed && doomed->getNumberOfRunningActions() == 0;
        doomed = nullptr;
    });
    journaling(doomed, "doomed");
    EXPECT_EQ("a doomed", frame());
    ASSERT_FALSE(destroyed);
    armed = true;
    EXPECT_EQ("a", frame());
    EXPECT_TRUE(aliveInsideTheFrame);
    EXPECT_TRUE(destroyed) << "let go of once the frame is over";
    EXPECT_EQ("a", frame());
}

TEST_F(ActionManagerTest, ATargetThatRemovesItselfInItsOwnStepIsFreedAfterTheFrame) {
    bool destroyed = false;
    Node* self = ProbeNode::create(&destroyed);
    scene()->addChild(self);
    Node* later = addNode("later");
    bool armed = false, aliveAfterItsStep = false;
    journaling(self, "self", [&] {
        if (!armed) return;
        self->removeFromParentAndCleanup(false);
        self->stopAllActions();
        aliveAfterItsStep = !destroyed;
    });
    journaling(self, "self2");
    journaling(later, "later");
    EXPECT_EQ("self self2 later", frame());
    armed = true;
    EXPECT_EQ("self later", frame());
    EXPECT_TRUE(aliveAfterItsStep);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ("later", frame());
}

TEST_F(ActionManagerTest, ATargetFreedBetweenFramesLeavesNoTraceInTheOrder) {
    bool destroyed = false;
    Node* gone = ProbeNode::create(&destroyed);
    scene()->addChild(gone);
    journaling(gone, "gone");
    Node* kept = addNode("kept");
    journaling(kept, "kept");
    EXPECT_EQ("gone kept", frame());
    gone->removeFromParentAndCleanup(false);
    EXPECT_FALSE(destroyed) << "its action holds it";
    gone->stopAllActions();
    EXPECT_TRUE(destroyed);
    // A new node may now be made at the freed node's address: it must start afresh, not inherit the old entry.
    Node* fresh = addNode("fresh");
    journaling(fresh, "fresh");
    EXPECT_EQ("kept fresh", frame());
    EXPECT_EQ(2u, manager().getNumberOfRunningActions());
}

} // namespace
