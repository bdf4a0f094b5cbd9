// The component core: subscriptions and their dispatch (order, re-entrancy, disabled pieces, carried values),
// sub-components, the node's own sound, scheduling that waits for the stage, touch order, creation by class name,
// detach and re-attach, and that nothing is left behind.
#include "ComponentFixture.h"
#include "ProbeComponent.h"

#include "engine/director/Transitions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/studio/AudioComponent.h"

using namespace engine;
using namespace components_test;

namespace {

class ComponentCore : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        // "back" and "front" stand 20 apart and are 100 wide, so they overlap, and "front" comes
        // later in the list and is drawn on top. "plain" has no sound child, "box" a looping one
        // and "shot" one that plays once.
        stage({spriteNode("box", 200, 300, 100, 100, {soundChild(kLoopSound, true)}),
               spriteNode("plain", 450, 300, 100, 100),
               spriteNode("shot", 450, 600, 100, 100, {soundChild(kShotSound, false)}),
               spriteNode("back", 320, 800, 100, 100),
               spriteNode("front", 340, 800, 100, 100)});
    }

    // Returns a plain pointer that stays good only while the node, or a RefPtr in the test, holds
    // the component.
    ProbeComponent* probeOn(const std::string& name) {
        ProbeComponent* probe = ProbeComponent::create();
        EXPECT_TRUE(node(name)->addComponent(probe));
        return probe;
    }

    // Subscribes a callback that appends `label` to `calls`.
    OperateListner* record(OrvComponent* c, const std::string& key, const std::string& label) {
        // The label is copied into the callback because the subscription outlives this call.
        return c->addListners(key, [this, label](OrvComponent*, OperateListner*) { calls.push_back(label); });
    }

    // Leaves out other recorded audio calls, so tests can count effect operations and address them
    // by index.
    std::vector<AudioCall> effectCalls() {
        std::vector<AudioCall> out;
        for (const AudioCall& c : audio().calls())
            if (c.op == AudioOp::PlayEffect || c.op == AudioOp::PauseEffect || c.op == AudioOp::ResumeEffect ||
                c.op == AudioOp::StopEffect)
                out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
};

TEST_F(ComponentCore, SubscriptionsOfAKeyRunInOrderAndDisabledOnesAreSkipped) {
    ProbeComponent* probe = probeOn("box");
    OperateListner* first = record(probe, "probeBegan", "first");
    // Subscribed between the two probeBegan entries, to show that another key neither runs with
    // them nor disturbs their order.
    record(probe, "probeEnd", "other key");
    record(probe, "probeBegan", "second");

    driver().touchDown(at("box"));
    driver().step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    driver().touchUp(at("box"));
    driver().step();

    calls.clear();
    // Disabling keeps the subscription in its place: once enabled again it runs first, as before.
    first->setEnable(false);
    driver().tap(at("box"));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "other key"}));

    calls.clear();
    first->setEnable(true);
    driver().tap(at("box"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "other key"}));
}

TEST_F(ComponentCore, CallbacksMayRemoveAndAddSubscriptionsWhileTheEventIsDispatched) {
    ProbeComponent* probe = probeOn("box");
    probe->addListners("probeBegan", [this](OrvComponent* sender, OperateListner* self) {
        calls.push_back("removes itself");
        sender->removeListner(self);
    });
    int added = 0;
    probe->addListners("probeBegan", [this, &added](OrvComponent* sender, OperateListner*) {
        calls.push_back("adds one");
        // The number tells the additions of different taps apart.
        std::string label = "added " + std::to_string(++added);
        sender->addListners("probeBegan", [this, label](OrvComponent*, OperateListner*) { calls.push_back(label); });
    });

    driver().tap(at("box"));
    // The added subscription is not part of the running dispatch.
    EXPECT_EQ(calls, (std::vector<std::string>{"removes itself", "adds one"}));

    calls.clear();
    driver().tap(at("box"));
    // The second tap runs what the first one added and adds "added 2", which has to wait for a
    // third.
    EXPECT_EQ(calls, (std::vector<std::string>{"adds one", "added 1"}));
    // The adding subscription, "added 1" and "added 2"; the one that removed itself is gone.
    EXPECT_EQ(probe->getListenerCount(), 3u);
}

TEST_F(ComponentCore, ACallbackThatDetachesItsComponentFinishesTheDispatchSafely) {
    // Counted before the component exists, so whatever it creates must be released for the counts
    // to match at the end.
    const std::int64_t before = Ref::liveObjectCount();
    {
        ProbeComponent* probe = probeOn("plain");
        probe->addListners("probeBegan", [this](OrvComponent* sender, OperateListner*) {
            calls.push_back("detaches");
            sender->getOwner()->removeComponent(sender); // the node held the only reference
        });
        // Subscribed after the callback that detaches, so it runs only if the dispatch goes on
        // once the component has left its node.
        record(probe, "probeBegan", "still called");
        driver().step(); // the autoreleased reference goes; the node is the only holder now
    }
    driver().tap(at("plain"));
    EXPECT_EQ(calls, (std::vector<std::string>{"detaches", "still called"}));
    EXPECT_EQ(node("plain")->getComponent("TouchComponent"), nullptr);
    driver().step();
    EXPECT_EQ(Ref::liveObjectCount(), before);

    // The touch listener went with the component: nothing answers the node any more.
    calls.clear();
    driver().tap(at("plain"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ComponentCore, ADisabledComponentFiresNothingAndItsListenerIgnoresTouches) {
    ProbeComponent* probe = probeOn("box");
    EventLog log;
    log.listen(probe, {"probeBegan", "probeEnd", "screenKey"});

    probe->setEnabled(false);
    driver().tap(at("box"));
    // Fires an event without a touch, so the disabled state is checked for dispatching itself and
    // not just for the touch listener.
    probe->dispatcherEvent("screenKey");
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(probe->getTouchListener()->isEnabled());

    probe->setEnabled(true);
    driver().tap(at("box"));
    probe->dispatcherEvent("screenKey");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"probeBegan", "probeEnd:7", "screenKey"}));
}

TEST_F(ComponentCore, AnEventValueIsCopiedOntoEachSubscriptionAndStaysUntilTheNextValue) {
    ProbeComponent* probe = probeOn("box");
    std::vector<std::string> seenInCallback;
    // The value is put on the subscription before its callback runs, so the callback reads it from
    // there.
    OperateListner* move = probe->addListners("probeMove", [&](OrvComponent*, OperateListner* l) {
        seenInCallback.push_back(EventLog::describe(l));
    });
    OperateListner* began = probe->addListners("probeBegan", nullptr); // no callback: only the value
    OperateListner* end = probe->addListners("probeEnd", nullptr);

    // The centre of the box is (200, 300), so the two moves below arrive as (210, 300) and (220,
    // 305).
    Vec2 start = at("box");
    press(start);
    moveTo(start + Vec2{10, 0});
    moveTo(start + Vec2{20, 5});
    lift();

    EXPECT_EQ(seenInCallback, (std::vector<std::string>{"probeMove:(210,300)", "probeMove:(220,305)"}));
    EXPECT_EQ(EventLog::describe(move), "probeMove:(220,305)"); // still there after the touch ended
    EXPECT_TRUE(began->getData().empty());                       // an event without a value leaves none
    ASSERT_NE(end->getData().get<int>(), nullptr);
    EXPECT_EQ(*end->getData().get<int>(), 7);
    // A value read as another type is the caller's mistake: a default and a log line, not a crash.
    LogCapture capture;
    // The stored value is the int 7. Reading it as float gives 0, not 7.0: there is no conversion
    // between types.
    EXPECT_EQ(end->getData().as<float>(), 0.0f);
    EXPECT_TRUE(capture.contains("event value read as"));
}

TEST_F(ComponentCore, RemovingByKeyTakesTheFirstOrEverySubscriptionAndAnEmptyListGoes) {
    ProbeComponent* probe = probeOn("box");
    record(probe, "probeBegan", "a");
    record(probe, "probeBegan", "b");
    record(probe, "probeBegan", "c");
    OperateListner* other = record(probe, "probeEnd", "end");
    probe->addListners(other); // the same subscription twice
    // Three for probeBegan plus the probeEnd subscription counted twice.
    ASSERT_EQ(probe->getListenerCount(), 5u);

    // With false only the first match goes, here "a". The subscription added twice also fires
    // twice, hence two "end" entries.
    probe->removeListner("probeBegan", false);
    driver().tap(at("box"));
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c", "end", "end"}));

    probe->removeListner("probeBegan", true);
    // Takes out one of the two entries of the same subscription, which leaves a count of 1; the
    // call with true removes the rest.
    probe->removeListner(other, false);
    EXPECT_EQ(probe->getListenerCount(), 1u);
    probe->removeListner(other, true);
    // Stronger than a count of zero: the list itself is given up with its last entry.
    EXPECT_FALSE(probe->hasListenerList());
    probe->removeListner("probeEnd", true); // nothing left: harmless
    probe->addListners(static_cast<OperateListner*>(nullptr));
    EXPECT_FALSE(probe->hasListenerList());
}

TEST_F(ComponentCore, SubComponentsLiveOnTheSameNodeAndFollowTheirParent) {
    RefPtr<OrvComponent> parent = dynamic_cast<OrvComponent*>(DynObject::createDynObject("OrvComponent"));
    ASSERT_TRUE(parent);
    // RefPtrs keep these components alive after the node lets them go, so the owner can still be
    // checked at the end.
    RefPtr<ProbeComponent> sub = ProbeComponent::create();
    RefPtr<ProbeComponent> duplicate = ProbeComponent::create();
    parent->addComponent(sub.get());
    parent->addComponent(duplicate.get()); // same class name: ignored
    parent->addComponent(Component::create()); // not one of ours: ignored
    EXPECT_EQ(parent->getComponent("TouchComponent"), sub.get());
    EXPECT_EQ(parent->getComponent("Missing"), nullptr);

    Node* box = node("box");
    ASSERT_TRUE(box->addComponent(parent.get()));
    // The sub-component was given to the parent only; attaching the parent put it on the node too,
    // where it is found by its own class name.
    EXPECT_EQ(box->getComponent("TouchComponent"), sub.get());
    EXPECT_EQ(sub->getOwner(), box);

    record(sub.get(), "probeBegan", "sub touched");
    parent->setEnabled(false);
    // Switching the parent off reaches down to its sub-components, and switching it on again does
    // as well.
    EXPECT_FALSE(sub->isEnabled());
    driver().tap(at("box"));
    EXPECT_TRUE(calls.empty());
    parent->setEnabled(true);
    driver().tap(at("box"));
    EXPECT_EQ(calls, std::vector<std::string>{"sub touched"});

    box->removeComponent(parent.get());
    EXPECT_EQ(box->getComponent("TouchComponent"), nullptr);
    // Detaching the parent takes the sub-component off the node with it and clears its owner.
    EXPECT_EQ(sub->getOwner(), nullptr);
}

TEST_F(ComponentCore, ALoopingSoundStartsOnceResumesAfterAPauseAndStartsAnewAfterAStop) {
    ProbeComponent* probe = probeOn("box");
    ASSERT_NE(probe->getAudio(), nullptr);
    // Forgets what building the stage recorded, so index 0 below is the first call made by the
    // probe.
    audio().clearCalls();

    probe->playSound();
    probe->playSound();
    // Read while the loop plays, to check that the pause and the resume act on this same sound and
    // that a later start gets a new id.
    const int id = probe->getSoundId();
    probe->pauseSound();
    probe->pauseSound(); // already paused
    probe->playSound();
    probe->stopSound();
    probe->playSound();

    std::vector<AudioCall> got = effectCalls();
    // Seven requests lead to five calls: play, pause, resume, stop, play. The second play and the
    // second pause change nothing and are not passed on.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].op, AudioOp::PlayEffect);
    EXPECT_EQ(got[0].name, kLoopSound);
    EXPECT_TRUE(got[0].loop);
    EXPECT_EQ(got[1].op, AudioOp::PauseEffect);
    EXPECT_EQ(got[1].id, id);
    EXPECT_EQ(got[2].op, AudioOp::ResumeEffect);
    EXPECT_EQ(got[2].id, id);
    EXPECT_EQ(got[3].op, AudioOp::StopEffect);
    EXPECT_EQ(got[4].op, AudioOp::PlayEffect);
    EXPECT_NE(probe->getSoundId(), id);

    // Detaching stops what plays; attached again, the sound starts from the beginning.
    audio().clearCalls();
    // Remembered before detaching, so the single stop call can be matched to the sound that was
    // playing.
    const int second = probe->getSoundId();
    // Keeps the component alive between removal and the second attachment.
    RefPtr<ProbeComponent> keep = probe;
    node("box")->removeComponent(probe);
    EXPECT_EQ(audio().activeEffectIds(), std::vector<int>{});
    ASSERT_EQ(effectCalls().size(), 1u);
    EXPECT_EQ(effectCalls()[0].id, second);
    node("box")->addComponent(probe);
    probe->playSound();
    EXPECT_EQ(audio().activeEffectIds().size(), 1u);
}

TEST_F(ComponentCore, AOneShotSoundStartsOnEveryCallAndAChangedFileIsUsed) {
    ProbeComponent* probe = probeOn("shot");
    audio().clearCalls();
    probe->playSound();
    probe->playSound();
    probe->pauseSound(); // not looping: nothing to pause
    probe->changeSound(kLoopSound);
    probe->playSound();
    EXPECT_EQ(audio().effectsPlayed(), (std::vector<std::string>{kShotSound, kShotSound, kLoopSound}));
    // Three starts and nothing else: neither the pause nor the change of file reached the audio
    // engine as an effect call.
    EXPECT_EQ(effectCalls().size(), 3u);
}

TEST_F(ComponentCore, WithoutANodeNamedAudioEverySoundOperationIsHarmless) {
    ProbeComponent* probe = probeOn("plain");
    EXPECT_EQ(probe->getAudio(), nullptr);
    audio().clearCalls();
    probe->playSound();
    probe->pauseSound();
    probe->changeSound(kShotSound);
    probe->stopSound();
    // -1 stands for no sound: without an audio node no effect was ever started.
    EXPECT_EQ(probe->getSoundId(), -1);
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(ComponentCore, ScheduledCallbacksWaitUntilTheScreenHasFinishedEnteringAndStopWhenItLeaves) {
    Scene* next = Scene::create();
    Node* holder = Node::create();
    next->addChild(holder);
    ProbeComponent* probe = ProbeComponent::create();
    holder->addComponent(probe);
    // Both are requested before the scene is on stage. They count as scheduled at once, but no
    // time runs for them yet.
    probe->schedule(&ProbeComponent::tick, 0);
    probe->scheduleOnce(&ProbeComponent::once, 0.1f);
    EXPECT_TRUE(probe->isSchedule(&ProbeComponent::tick));

    director().replaceScene(TransitionFade::create(1.0f, next));
    // 0.9 s into a fade of 1.0 s, the new scene is shown but has not finished entering.
    driver().advance(0.9);
    EXPECT_FALSE(probe->isRunning());
    EXPECT_EQ(probe->ticks, 0);
    EXPECT_EQ(probe->onceCalls, 0);

    // Steps until the component runs instead of assuming an exact frame for the end of the fade.
    ASSERT_TRUE(runUntil([&] { return probe->isRunning(); }, 0.3));
    EXPECT_EQ(probe->onceCalls, 0); // its 0.1 s count only starts now
    // 0.05 s is less than the 0.1 s wait; with the next 0.07 s it comes to 0.12 s, and the
    // callback has run.
    driver().advance(0.05);
    EXPECT_GT(probe->ticks, 0);
    EXPECT_EQ(probe->onceCalls, 0);
    driver().advance(0.07);
    EXPECT_EQ(probe->onceCalls, 1);
    // A callback scheduled once drops out of the schedule by itself after it has run.
    EXPECT_FALSE(probe->isSchedule(&ProbeComponent::once));

    // Leaving the stage pauses it at once.
    RefPtr<ProbeComponent> keep = probe;
    director().replaceScene(TransitionFade::create(1.0f, Scene::create()));
    // One frame lets the replacement begin; the tick count taken after it must then stand still
    // for half a second, although the fade is still under way.
    driver().step();
    const int ticks = probe->ticks;
    driver().advance(0.5);
    EXPECT_FALSE(probe->isRunning());
    EXPECT_EQ(probe->ticks, ticks);
    // Removing a callback also works while the component is paused.
    probe->unSchedule(&ProbeComponent::tick);
    EXPECT_FALSE(probe->isSchedule(&ProbeComponent::tick));
}

TEST_F(ComponentCore, TouchesReachTheFrontNodeFirstAsItIsDrawn) {
    ProbeComponent* back = probeOn("back");
    ProbeComponent* front = probeOn("front");
    record(back, "probeBegan", "back");
    record(front, "probeBegan", "front");
    // At (360, 800): "back" covers x from 270 to 370 and "front" from 290 to 390, so the point
    // lies in both.
    const Vec2 overlap = at("back", {0.9f, 0.5f});

    driver().tap(overlap);
    EXPECT_EQ(calls, std::vector<std::string>{"front"});

    calls.clear();
    // Until now the front component kept the touch to itself. Without swallowing, the touch goes
    // on to the node behind, still front first.
    front->setSwallowTouches(false);
    driver().tap(overlap);
    EXPECT_EQ(calls, (std::vector<std::string>{"front", "back"}));

    calls.clear();
    node("back")->setLocalZOrder(5); // now drawn over the other
    driver().tap(overlap);
    EXPECT_EQ(calls, std::vector<std::string>{"back"});

    calls.clear();
    // The drawing order is restored first, so the result below can come only from the priority.
    node("back")->setLocalZOrder(0);
    back->setTouchPorit(-1); // before every scene-graph listener, whatever the drawing order
    driver().tap(overlap);
    EXPECT_EQ(calls, std::vector<std::string>{"back"});
}

TEST_F(ComponentCore, DetachedAndAttachedAgainItGetsItsHostNodeAndListenerBackButNotItsSubscriptions) {
    RefPtr<ProbeComponent> probe = ProbeComponent::create();
    Node* box = node("box");
    box->addComponent(probe.get());
    // Kept to show that detaching and attaching reuse this same listener instead of making a new
    // one.
    EventListener* listener = probe->getTouchListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(probe->getHostNode()->getParent(), box);
    record(probe.get(), "probeBegan", "before");

    box->removeComponent(probe.get());
    EXPECT_EQ(probe->getHostNode()->getParent(), nullptr);
    // Detaching drops the subscriptions, so whoever attaches the component again has to subscribe
    // again.
    EXPECT_FALSE(probe->hasListenerList());
    driver().tap(at("box"));
    EXPECT_TRUE(calls.empty());

    Node* plain = node("plain");
    plain->addComponent(probe.get());
    EXPECT_EQ(probe->getTouchListener(), listener);
    EXPECT_EQ(probe->getHostNode()->getParent(), plain);
    record(probe.get(), "probeBegan", "after");
    // The box no longer holds the component, so this tap must add nothing; only the tap on "plain"
    // is answered.
    driver().tap(at("box"));
    driver().tap(at("plain"));
    EXPECT_EQ(calls, std::vector<std::string>{"after"});
}

TEST_F(ComponentCore, ComponentsGoWithTheirNodeAndLeaveNothingBehind) {
    // Everything created in the block below must be released again. The block ends the RefPtr to
    // the parent before the second count.
    const std::int64_t before = Ref::liveObjectCount();
    {
        Node* holder = Node::create();
        holder->setContentSize({50, 50});
        layer()->addChild(holder);
        RefPtr<OrvComponent> parent = dynamic_cast<OrvComponent*>(DynObject::createDynObject("OrvComponent"));
        ProbeComponent* probe = ProbeComponent::create();
        parent->addComponent(probe);
        holder->addComponent(parent.get());
        // A subscription, a waiting timer and a changed touch priority are set up on purpose,
        // since each could keep a reference after the node has gone.
        record(probe, "probeBegan", "x");
        probe->schedule(&ProbeComponent::tick, 0.5f);
        probe->setTouchPorit(3);
        driver().step();
        holder->removeFromParent();
    }
    // A frame lets the autoreleased references go before the counting.
    driver().step();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(ComponentCore, AnotherDispatcherTakesTheListenerAlong) {
    ProbeComponent* probe = probeOn("box");
    record(probe, "probeBegan", "touched");
    EventDispatcher* own = director().getEventDispatcher();
    // A local dispatcher, so the listener has to be moved back before the test ends.
    EventDispatcher other;
    probe->setDispatche(nullptr); // ignored
    probe->setDispatche(&other);
    EXPECT_FALSE(own->hasListener(probe->getTouchListener()));
    EXPECT_TRUE(other.hasListener(probe->getTouchListener()));
    // Taps go through the director's own dispatcher, which no longer knows the listener, so
    // nothing is called.
    driver().tap(at("box"));
    EXPECT_TRUE(calls.empty());
    // Moving the listener back is enough for touches to arrive again; the subscription stayed on
    // the component all along.
    probe->setDispatche(own);
    driver().tap(at("box"));
    EXPECT_EQ(calls, std::vector<std::string>{"touched"});
}

} // namespace
