// Reference counting, the autorelease pool and RefPtr.
#include "EngineTestSupport.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

using namespace engine;

namespace {

// A Ref that reports its destruction.
class Probe : public Ref {
public:
    // Only the address of the counter is kept, so the counter must outlive the probe.
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    // The reference from new is handed to the pool: the caller owns nothing and must retain the
    // probe to keep it past the next drain.
    static Probe* create(int* destroyed) {
        auto* p = new Probe(destroyed);
        p->autorelease();
        return p;
    }

protected:
    // Protected, so outside code cannot delete a probe or put one on the stack; it goes when its
    // last reference is released.
    ~Probe() override { ++*destroyed_; }

private:
    int* destroyed_;
};

class RefTest : public ::testing::Test {
protected:
    // Destroys what a test left in the pool while the counter below still exists, since the probes
    // write to it.
    void TearDown() override { AutoreleasePool::instance().drain(); }
    int destroyed = 0;
};

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheDrainUnlessRetained) {
    Probe* kept = Probe::create(&destroyed);
    Probe::create(&destroyed);
    // Raises the count to 2; the drain takes the pool's reference and leaves 1. The second probe,
    // retained by nobody, is destroyed by the same drain.
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::instance().contains(kept));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1u, kept->getReferenceCount());
    kept->release();
    EXPECT_EQ(2, destroyed);
}

TEST_F(RefTest, LiveObjectCountFollowsConstructionAndDestruction) {
    // Counts are compared with this starting value because other objects may be alive already.
    std::int64_t before = Ref::liveObjectCount();
    Probe* a = new Probe(&destroyed);
    Probe* b = new Probe(&destroyed);
    EXPECT_EQ(before + 2, Ref::liveObjectCount());
    a->release();
    b->release();
    EXPECT_EQ(before, Ref::liveObjectCount());
}

TEST_F(RefTest, ObjectsAutoreleasedWhileDrainingGoToTheNextDrain) {
    class Chained : public Ref {
    public:
        explicit Chained(int* destroyed) : destroyed_(destroyed) {}

    protected:
        ~Chained() override {
            ++*destroyed_;
            Probe::create(destroyed_); // handed to the pool while it drains
        }

    private:
        int* destroyed_;
    };
    (new Chained(&destroyed))->autorelease();
    // The drain must not go on until the pool is empty: the probe created in the destructor has to
    // remain, giving size 1 and one destruction so far.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1u, AutoreleasePool::instance().size());
    AutoreleasePool::instance().drain();
    EXPECT_EQ(2, destroyed);
}

TEST_F(RefTest, RefPtrHoldsOneReferenceAndGivesItBack) {
    // The test itself owns the reference from new, so each count below is one more than the number
    // of RefPtrs holding the object.
    Probe* raw = new Probe(&destroyed);
    {
        RefPtr<Probe> a(raw);
        EXPECT_EQ(2u, raw->getReferenceCount());
        RefPtr<Probe> copy = a;
        EXPECT_EQ(3u, raw->getReferenceCount());
        RefPtr<Probe> moved = std::move(copy);
        EXPECT_EQ(3u, raw->getReferenceCount()) << "a move takes the reference over";
        EXPECT_FALSE(copy);
        moved.reset();
        EXPECT_EQ(2u, raw->getReferenceCount());
        // The raw reference would keep the object alive in any case, so it is the unchanged count
        // that shows the assignment to be balanced.
        a = a; // self-assignment keeps the object
        EXPECT_EQ(2u, raw->getReferenceCount());
        RefPtr<Probe> other(new Probe(&destroyed));
        other->release(); // only the RefPtr holds it now
        // The second probe loses its last holder and is destroyed; the first is now held by raw, a
        // and other, which makes 3.
        other = a;
        EXPECT_EQ(1, destroyed) << "assigning releases the old object";
        EXPECT_EQ(3u, raw->getReferenceCount());
    }
    EXPECT_EQ(1u, raw->getReferenceCount());
    raw->release();
    EXPECT_EQ(2, destroyed);
}

TEST_F(RefTest, RefPtrKeepsAnAutoreleasedObjectPastTheDrain) {
    // The count is 2 here, one for the pool and one for held; the drain leaves the second.
    RefPtr<Probe> held = Probe::create(&destroyed);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1u, held->getReferenceCount());
    held = nullptr;
    EXPECT_EQ(1, destroyed);
}

TEST_F(RefTest, MoveAssignmentToItselfKeepsTheObject) {
    RefPtr<Probe> a(new Probe(&destroyed));
    // Leaves the RefPtr as the only owner, so a reference lost in the self-move would destroy the
    // probe and show in the counter.
    a->release();
    RefPtr<Probe>& alias = a;
    // A move that took the pointer and then emptied its source without noticing that both are the
    // same would leave a empty.
    a = std::move(alias);
    EXPECT_EQ(0, destroyed);
    EXPECT_TRUE(a);
}

// --- containers of the engine --------------------------------------------------------------------------------

TEST(RefContainers, ANodeHeldByParentActionsAndARefPtrCountsEachOnce) {
    HeadlessDriver driver;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    driver.step();

    RefPtr<Node> node = Node::create();
    driver.step(); // the pool has let go
    EXPECT_EQ(1u, node->getReferenceCount());
    // The parent adds the second reference, next to the one held by the RefPtr.
    scene->addChild(node);
    EXPECT_EQ(2u, node->getReferenceCount());
    node->runAction(MoveBy::create(1, {1, 1}));
    node->runAction(MoveBy::create(1, {1, 1}));
    EXPECT_EQ(3u, node->getReferenceCount()) << "the running actions hold the node once, not once per action";
    node->stopAllActions();
    EXPECT_EQ(2u, node->getReferenceCount());
    node->removeFromParent();
    EXPECT_EQ(1u, node->getReferenceCount());
}

TEST(RefContainers, ActionsHoldTheirInnerActions) {
    HeadlessDriver driver;
    RefPtr<MoveBy> inner = MoveBy::create(1, {1, 0});
    driver.step();
    EXPECT_EQ(1u, inner->getReferenceCount());
    {
        RefPtr<Sequence> seq = Sequence::create({inner.get(), DelayTime::create(1)});
        RefPtr<Repeat> repeat = Repeat::create(inner, 2);
        // One reference each for the RefPtr, the sequence and the repeat.
        EXPECT_EQ(3u, inner->getReferenceCount());
        // Lets the pool drop its references to the sequence and the repeat. Without this step both
        // would outlive the block and the inner action would still be held at the final check.
        driver.step();
    }
    EXPECT_EQ(1u, inner->getReferenceCount());
}

} // namespace
