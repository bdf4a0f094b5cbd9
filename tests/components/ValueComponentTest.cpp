// Timed and inertial value components: stirring that keeps turning and slows to a stop, pictures that cross-fade
// with a percentage or step on a beat (in order, with their end events, sound and clean-up), and poses read from a
// scene file's timeline.
#include "ComponentFixture.h"

#include "components/FrameStatus.h"
#include "components/InertiaComponent.h"
#include "components/PercentChangeComponent.h"
#include "components/TimerChangeComponent.h"
#include "components/TouchNodeComponent.h"

#include "engine/actions/ActionInterval.h"

using namespace engine;
using namespace components_test;

namespace {

// Creates the component through the class-name registry, using the name in its own class info, so
// the class must be registered. An unknown name or an object of another class ends up as null.
template <class T> T* make() { return dynamic_cast<T*>(DynObject::createDynObject(T::m_classInfo.name)); }

class ValueComponents : public ComponentFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: stage() and the temporary pictures rely on the
        // fixture it prepares.
        ComponentFixture::SetUp();
        // The base picture sits at (50, 50), the middle of the 100 x 100 batter. Only batter has
        // such a child; on freeze the node's own picture plays that part.
        json batterBase = spriteNode("base", 50, 50, 100, 100);
        stage({spriteNode("mix", 320, 480, 200, 200),
               spriteNode("batter", 150, 200, 100, 100, {batterBase, soundChild(kLoopSound, true)}),
               spriteNode("freeze", 500, 200, 100, 100, {soundChild(kLoopSound, true)})});
        // Pictures of the series; the last one has a size of its own so a node that takes it shows it.
        for (int i = 0; i < 3; ++i) paths.push_back(writePicture("frame" + std::to_string(i) + ".png", 100, 100));
        paths.push_back(writePicture("frame3.png", 80, 60));
    }

    // The order here is the order of the series: the number in a "FrameChange:2" entry is the
    // index into the file list given to the component.
    std::vector<std::string> paths;
    EventLog log;
};

// --- InertiaComponent ---------------------------------------------------------------------------------------------

class Stirring : public ValueComponents {
protected:
    // The mixing screen's wiring: a finger on "mix" drives the inertia, letting go makes it coast.
    void SetUp() override {
        ValueComponents::SetUp();
        inertia = make<InertiaComponent>();
        // One whole invoke action is a turn of 60 degrees, so a speed of 2 turns the node by 120
        // degrees a second.
        inertia->setInvokeAction(RotateBy::create(0, 60));
        node("mix")->addComponent(inertia);
        auto* finger = make<TouchNodeComponent>();
        finger->setSwallowTouches(true);
        node("mix")->addComponent(finger);
        finger->addListners(ComponentTouchMove, [this](OrvComponent*, OperateListner* l) {
            Vec2 at = l->getData().as<Vec2>();
            // 10 units a frame make 2 whole invoke actions a second.
            inertia->Invoke((at - lastAt).length() / 300);
            lastAt = at;
        });
        // A cancelled touch has to release the inertia just as a lifted one does, otherwise it
        // would go on being driven with no finger down.
        for (const char* release : {ComponentTouchEnd, ComponentTouchCancle})
            finger->addListners(release, [this](OrvComponent*, OperateListner*) { inertia->stopInvoke(); });
        log.listen(inertia, {InertiaInvoking, Inertiaing, InertiaStop});
    }
    // Picks the numbers out of log entries of the form "key:number", in order. The colon belongs
    // to the prefix, so a key that merely begins another key does not match. The log is read but
    // not emptied, unlike with take().
    std::vector<float> values(const std::string& key) {
        std::vector<float> out;
        for (const std::string& e : log.entries)
            if (e.rfind(key + ":", 0) == 0) out.push_back(std::stof(e.substr(key.size() + 1)));
        return out;
    }
    InertiaComponent* inertia = nullptr;
    Vec2 lastAt;
};

TEST_F(Stirring, AfterTheFingerLetsGoTheNodeKeepsTurningSlowerEachFrameAndThenStops) {
    lastAt = {320, 480};
    press({320, 480});
    for (int i = 0; i < 30; ++i) moveTo(finger_ + Vec2{10, 0});
    EXPECT_NEAR(inertia->getSpeed(), 2.0f, 1e-3f);
    const float turnedWhileDriven = node("mix")->getRotation();
    EXPECT_GT(turnedWhileDriven, 30.0f); // less than 60: the speed builds up over the first samples
    // Drops the events of the driven phase, so that the checks below see the coasting alone.
    log.take();

    lift();
    driver().advance(1.5);
    std::vector<float> coasting = values(Inertiaing);
    // Coasting lasts 60 frames, one second of the 1.5 advanced, which leaves half a second in
    // which a late event would show. The assertion also guards front() and the loop against an
    // empty list.
    ASSERT_EQ(coasting.size(), 60u);
    for (std::size_t i = 1; i < coasting.size(); ++i) EXPECT_LT(coasting[i], coasting[i - 1]);
    // The first coasting frame is already slowed: 2 actions a second times 0.98, over 60 frames a
    // second, is about 0.0327 of an action, or 1.96 degrees.
    EXPECT_NEAR(coasting.front(), 2.0f * 0.98f / 60, 1e-4f);
    EXPECT_EQ(log.entries.back(), InertiaStop);
    EXPECT_EQ(log.count(InertiaStop), 1);
    float coasted = 0;
    // This 60 is the degrees of one invoke action, not the frame rate: the reported fractions,
    // summed and turned into degrees, must match what the node really turned.
    for (float step : coasting) coasted += step * 60;
    EXPECT_NEAR(node("mix")->getRotation(), turnedWhileDriven + coasted, 1e-2f);

    // Stopped: nothing turns any more.
    const float rested = node("mix")->getRotation();
    driver().advance(0.5);
    EXPECT_EQ(node("mix")->getRotation(), rested);
}

TEST_F(Stirring, TwoReportsInOneFrameGiveOneSampleAndTheSecondAppliesNothing) {
    lastAt = {320, 480};
    driver().touchDown({320, 480}, 0);
    driver().touchDown({330, 480}, 1);
    driver().step();
    // Five frames with two reports each make ten calls of Invoke. The first frame gives no event
    // and the other four give one each, hence the 4 expected below.
    for (int i = 1; i <= 5; ++i) {
        driver().touchMove({320.0f + 10 * i, 480}, 0);
        driver().touchMove({330.0f + 10 * i, 480}, 1);
        driver().step();
    }
    // The first frame's reports have no time behind them; after that one event a frame, not two.
    EXPECT_EQ(values(InertiaInvoking).size(), 4u);
    driver().touchUp({370, 480}, 0);
    driver().touchUp({380, 480}, 1);
    driver().step();
}

TEST_F(Stirring, ANewStirWhileCoastingTakesOverAndADisabledOneDoesNothing) {
    lastAt = {320, 480};
    dragTo({320, 480}, {520, 480}, 20);
    driver().advance(0.2);
    ASSERT_FALSE(values(Inertiaing).empty());
    // The drag left lastAt at 520. Without this reset the move to 330 would count as 190 units
    // instead of 10, a speed of 38 actions a second.
    lastAt = {320, 480};
    press({320, 480});
    moveTo({330, 480}); // from this report on it is driven again
    log.take();
    // Only stopInvoke() starts the coasting, so a finger that rests without reporting moves leaves
    // the component in its invoking state.
    driver().advance(0.3); // holding still: the speed stays, nothing coasts
    EXPECT_TRUE(inertia->isInvoking());
    EXPECT_TRUE(values(Inertiaing).empty());
    lift();

    inertia->setEnabled(false);
    // Lets everything left over from the last stir run out before the rotation is taken as the
    // reference for the disabled component.
    driver().advance(2);
    log.take();
    const float rotation = node("mix")->getRotation();
    dragTo({320, 480}, {420, 480}, 10);
    driver().advance(0.5);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(node("mix")->getRotation(), rotation);
}

TEST_F(ValueComponents, WithoutAnInvokeActionOrANodeInertiaDoesNothing) {
    auto* inertia = make<InertiaComponent>();
    log.listen(inertia, {InertiaInvoking, Inertiaing, InertiaStop});
    inertia->Invoke(1); // no action
    node("mix")->addComponent(inertia);
    inertia->Invoke(1);
    // The first report has no time behind it and gives no event in any case. The step puts time
    // between two calls, so the silence after the second one is really due to the missing action.
    driver().step();
    inertia->Invoke(1);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(node("mix")->getRotation(), 0.0f);

    // No node holds this component, so the RefPtr keeps it alive across the frames below. The
    // calls have no expectations: the point is that they get through without a node.
    RefPtr<InertiaComponent> detached = make<InertiaComponent>();
    detached->setInvokeAction(RotateBy::create(0, 60));
    detached->Invoke(1);
    driver().step();
    detached->Invoke(1); // an event, but no node to turn
    detached->stopInvoke();
    driver().advance(0.2);
}

// --- PercentChangeComponent ---------------------------------------------------------------------------------------

TEST_F(ValueComponents, PercentPicturesCrossFadeInOrderAndTheLastStaysOnTheNode) {
    // The files are set before the component has a node here; the next test sets them afterwards,
    // which builds the pictures at once.
    auto* percent = make<PercentChangeComponent>();
    percent->setFrameFile(paths);
    Node* batter = node("batter");
    batter->addComponent(percent);
    log.listen(percent, {FrameChange, FrameChangeeEnd});
    Node* base = batter->getChildByName("base");

    // Four pictures make steps of 0.25, so 0.1 is 40 % of the first step. What fades out has 255 *
    // 0.6 = 153 left; what fades in starts at 55, not 0, and has reached 55 + 0.4 * 200 = 135.
    percent->invoking(0.1f); // first step, 40 % through: the base fades out, picture 0 in
    ASSERT_EQ(percent->getFrames().size(), 4u);
    const auto& frames = percent->getFrames();
    EXPECT_EQ(frames[0]->getParent(), batter);
    EXPECT_EQ(frames[0]->getName(), "changing");
    EXPECT_EQ(frames[0]->getLocalZOrder(), 1);
    EXPECT_EQ(frames[0]->getPosition(), Vec2(50, 50));
    EXPECT_EQ(batter->getOpacity(), 153);
    EXPECT_EQ(base->getOpacity(), 153);
    EXPECT_EQ(frames[0]->getOpacity(), 135);
    EXPECT_TRUE(log.entries.empty());

    // The jump from 0.1 to 0.5 passes the ends of two steps without a FrameChange: the event
    // belongs to a percentage close to the end of a step, not to crossing it.
    percent->invoking(0.5f); // exactly at the third step: picture 1 shown, picture 2 just starting
    EXPECT_EQ(percent->getCurrentIndex(), 2);
    EXPECT_EQ(frames[1]->getOpacity(), 255);
    EXPECT_EQ(frames[2]->getOpacity(), 55);
    EXPECT_TRUE(log.entries.empty());

    // Going back is allowed. Each value lies 99.6 % through its step, near enough to count as its
    // end: the event comes, and the new picture is at the full 255 where the fade alone would give
    // 254.
    for (float p : {0.249f, 0.499f, 0.749f, 0.999f}) percent->invoking(p);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"FrameChange:0", "FrameChange:1", "FrameChange:2", "FrameChange:3"}));
    EXPECT_EQ(base->getOpacity(), 0);
    EXPECT_EQ(frames[2]->getOpacity(), 0);
    EXPECT_EQ(frames[3]->getOpacity(), 255);

    percent->invoking(1.2f); // past the end: treated as 100 %
    EXPECT_EQ(log.take(), std::vector<std::string>{"FrameChangeeEnd"});
    EXPECT_FLOAT_EQ(percent->getCurrentPercent(), 1.0f);
    // Finishing cleans up: the node itself takes over the last picture at full opacity, and the
    // helper sprites named "changing" are gone.
    EXPECT_TRUE(percent->getFrames().empty());
    EXPECT_EQ(batter->getChildByName("changing"), nullptr);
    EXPECT_EQ(batter->getContentSize(), Size(80, 60)); // the sprite now shows the last picture
    EXPECT_EQ(batter->getOpacity(), 255);

    // A later percentage starts a new series from the base picture.
    percent->invoking(0.1f);
    EXPECT_EQ(percent->getFrames().size(), 4u);
    EXPECT_NE(batter->getChildByName("changing"), nullptr);
}

TEST_F(ValueComponents, PercentChangesPlayTheLoopPauseItOnStopAndEndIt) {
    auto* percent = make<PercentChangeComponent>();
    node("batter")->addComponent(percent);
    percent->setFrameFile(paths); // attached and on stage: built at once
    EXPECT_EQ(percent->getFrames().size(), 4u);
    audio().clearCalls();

    percent->invoking(0.1f);
    percent->invoking(0.2f);
    percent->stop();
    percent->invoking(0.3f);
    percent->invoking(1.0f);
    // Five calls give four operations: 0.1 starts the loop, 0.2 finds it playing, stop() pauses
    // it, 0.3 resumes it and reaching 1.0 ends it.
    EXPECT_EQ(audio().operations(), (std::vector<AudioOp>{AudioOp::PlayEffect, AudioOp::PauseEffect,
                                                          AudioOp::ResumeEffect, AudioOp::StopEffect}));
    EXPECT_TRUE(audio().activeEffectIds().empty());
}

TEST_F(ValueComponents, PercentPicturesThatDoNotLoadAreLeftOutAndADisabledOneStays) {
    auto* percent = make<PercentChangeComponent>();
    node("batter")->addComponent(percent);
    LogCapture capture;
    percent->setFrameFile({paths[0], temporaryFolder() + "missing.png", paths[3]});
    EXPECT_EQ(percent->getFrames().size(), 2u);
    EXPECT_TRUE(capture.contains("changing picture left out"));

    // While disabled, invoking() does not even record the percentage, so it stays at 0 and the
    // node keeps its full opacity.
    percent->setEnabled(false);
    percent->invoking(0.7f);
    EXPECT_FLOAT_EQ(percent->getCurrentPercent(), 0.0f);
    EXPECT_EQ(node("batter")->getOpacity(), 255);

    RefPtr<PercentChangeComponent> alone = make<PercentChangeComponent>();
    alone->setFrameFile(paths);
    alone->invoking(0.5f); // no node: nothing happens
    EXPECT_TRUE(alone->getFrames().empty());
}

// --- TimerChangeComponent -----------------------------------------------------------------------------------------

TEST_F(ValueComponents, TimerPicturesComeOnTheBeatAndTheEndFollowsTheLastFade) {
    auto* timer = make<TimerChangeComponent>();
    timer->setFrameFile({paths[0], paths[1], paths[3]});
    timer->setDelayPerUnit(2.4f);
    Node* freeze = node("freeze");
    freeze->addComponent(timer); // pictures go onto the node as it is attached
    EXPECT_EQ(timer->getFrames()[0]->getParent(), freeze);
    std::vector<std::pair<std::string, double>> timed;
    const double started = driver().now();
    for (const char* key : {FrameChange, FrameChangeeEnd})
        timer->addListners(key, [&](OrvComponent*, OperateListner* l) {
            timed.emplace_back(EventLog::describe(l), driver().now() - started);
        });
    audio().clearCalls();
    timer->start();
    // The loop starts with start() itself, a whole beat before the first picture changes.
    EXPECT_EQ(audio().effectsPlayed(), std::vector<std::string>{kLoopSound});

    driver().advance(8);
    ASSERT_EQ(timed.size(), 4u);
    // A picture comes every 2.4 s, and the end event waits for the last fade of 0.2 s: 7.2 + 0.2 =
    // 7.4.
    const std::vector<std::pair<std::string, double>> expected = {
        {"FrameChange:0", 2.4}, {"FrameChange:1", 4.8}, {"FrameChange:2", 7.2}, {"FrameChangeeEnd", 7.4}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(timed[i].first, expected[i].first);
        // Events can only fall on a frame, so a time may be off by a step and a half.
        EXPECT_NEAR(timed[i].second, expected[i].second, 1.5 * HeadlessDriver::kStep) << timed[i].first;
    }
    EXPECT_TRUE(timer->getFrames().empty());
    EXPECT_EQ(freeze->getChildByName("changing"), nullptr);
    EXPECT_EQ(freeze->getContentSize(), Size(80, 60));
    EXPECT_EQ(freeze->getOpacity(), 255);
    EXPECT_TRUE(audio().activeEffectIds().empty());

    timer->start(); // finished: nothing to step through
    driver().advance(3);
    EXPECT_EQ(timed.size(), 4u);
}

TEST_F(ValueComponents, AStoppedTimerContinuesWhereItStoppedAndFadesTheBaseFirst) {
    auto* timer = make<TimerChangeComponent>();
    Node* freeze = node("freeze");
    freeze->addComponent(timer);
    timer->setFrameFile({paths[0], paths[1]}); // attached: on the node at once
    timer->setDelayPerUnit(1.0f);
    log.listen(timer, {FrameChange, FrameChangeeEnd});
    timer->start();
    driver().advance(1.1);
    EXPECT_EQ(log.take(), std::vector<std::string>{"FrameChange:0"});
    // This is 1.25 s after the start. The fade begun at 1.0 s took 0.2 s, so the node's own
    // picture is gone and picture 0 is fully shown.
    driver().advance(0.15);
    EXPECT_EQ(freeze->getOpacity(), 0);
    EXPECT_EQ(timer->getFrames()[0]->getOpacity(), 255);

    driver().advance(0.25); // 0.5 s into the second beat
    audio().clearCalls();
    timer->stop();
    EXPECT_EQ(audio().operations(), std::vector<AudioOp>{AudioOp::PauseEffect});
    driver().advance(3);
    EXPECT_TRUE(log.entries.empty());

    timer->start();
    // Half a beat was left when the timer stopped. 0.45 s is just short of it and the next 0.1 s
    // passes it; a beat counted afresh would need a full second.
    driver().advance(0.45);
    EXPECT_TRUE(log.entries.empty());
    driver().advance(0.1);
    EXPECT_EQ(log.take(), std::vector<std::string>{"FrameChange:1"});
    driver().advance(0.25);
    EXPECT_EQ(log.take(), std::vector<std::string>{"FrameChangeeEnd"});
}

TEST_F(ValueComponents, ATimerWithoutPicturesNeverStartsAndANodeRemovedMidSeriesLeavesNothing) {
    auto* empty = make<TimerChangeComponent>();
    node("mix")->addComponent(empty);
    log.listen(empty, {FrameChange, FrameChangeeEnd});
    empty->start();
    driver().advance(3);
    EXPECT_TRUE(log.entries.empty());

    // The pictures' textures stay cached for the screen; load them before counting.
    for (const std::string& path : paths) Sprite::create(path);
    // Lets the sprites made only to load the textures go, so they are not part of the count.
    driver().step();
    const std::int64_t before = Ref::liveObjectCount();
    {
        Sprite* extra = Sprite::create(picture(100, 100));
        layer()->addChild(extra);
        auto* timer = make<TimerChangeComponent>();
        timer->setFrameFile(paths);
        timer->setDelayPerUnit(0.1f);
        extra->addComponent(timer);
        timer->start();
        driver().advance(0.25); // a fade with its end check is running
        // By 0.25 s two beats have passed and the fade begun at 0.2 s is still under way, so the
        // node goes while the timer and its fade are active.
        extra->removeFromParent();
    }
    driver().advance(0.5);
    // An equal count means the sprite, its component, the pictures and their running actions were
    // all released; anything still holding one of them would raise it.
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

// --- FrameStatus --------------------------------------------------------------------------------------------------

class Poses : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        auto track = [](const std::string& nodeName, const std::string& property, json frames) {
            return json{{"node", nodeName}, {"property", property}, {"frames", std::move(frames)}};
        };
        // A pose is made of the key frames lying exactly on an animation's first frame, which is
        // 10 for "pouring". The spoon has four there, the cup only a position, since its rotation
        // comes at 12, and the plate has no track.
        json timeline = {
            {"duration", 30},
            {"animations", {{{"name", "idle"}, {"start", 0}, {"end", 5}}, {{"name", "pouring"}, {"start", 10}, {"end", 20}}}},
            {"tracks",
             {track("spoon", "position", {{{"frame", 0}, {"value", {100, 100}}}, {{"frame", 10}, {"value", {400, 500}}}}),
              track("spoon", "rotation", {{{"frame", 0}, {"value", 0}}, {{"frame", 10}, {"value", 30}}}),
              track("spoon", "scale", {{{"frame", 10}, {"value", {1.5, 0.5}}}}),
              track("spoon", "opacity", {{{"frame", 10}, {"value", 100}}}),
              track("cup", "position", {{{"frame", 10}, {"value", {50, 60}}}}),
              track("cup", "rotation", {{{"frame", 12}, {"value", 90}}}), // not on the first frame
              track("lid", "rotationSkew", {{{"frame", 10}, {"value", {10, 40}}}}),
              track("lid", "skew", {{{"frame", 10}, {"value", {5, 0}}}})}}};
        stage({spriteNode("spoon", 100, 100, 40, 40), spriteNode("cup", 300, 300, 40, 40),
               spriteNode("lid", 500, 500, 40, 40), spriteNode("plate", 200, 700, 40, 40)},
              timeline);
    }
    FrameStatus* statusOf(const std::string& name) {
        FrameStatus* status = FrameStatus::create(name);
        // The key frames are looked up in the scene's timeline action; a status that is not given
        // one finds nothing.
        status->setSearchAction(layer()->getAction());
        return status;
    }
};

TEST_F(Poses, AnActionTakesTheNodeToEveryPropertyOfThePoseAtOnce) {
    FrameStatus* status = statusOf("spoon");
    // Position, rotation, scale and opacity are all found, although createAction() leaves the
    // opacity out.
    EXPECT_EQ(status->searchFrame("pouring").size(), 4u);
    EXPECT_EQ(status->searchPostion("pouring"), Vec2(400, 500));
    FiniteTimeAction* action = status->createAction(0.5f, "pouring");
    ASSERT_NE(action, nullptr);
    EXPECT_NE(dynamic_cast<Spawn*>(action), nullptr);
    Node* spoon = node("spoon");
    spoon->runAction(action);
    driver().advance(0.25);
    // Half the time is half the way: from (100, 100) to (400, 500) that is (250, 300).
    EXPECT_TRUE(nearlyEqual(spoon->getPosition(), {250, 300}, 3));
    driver().advance(0.3);
    EXPECT_EQ(spoon->getPosition(), Vec2(400, 500));
    EXPECT_FLOAT_EQ(spoon->getRotation(), 30);
    EXPECT_FLOAT_EQ(spoon->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(spoon->getScaleY(), 0.5f);
    EXPECT_EQ(spoon->getOpacity(), 255); // opacity is not part of a pose
}

TEST_F(Poses, APoseOfOnlyAPositionIsOneMoveAndAnUntouchedNodeHasNone) {
    FiniteTimeAction* cup = statusOf("cup")->createAction(0.3f, "pouring");
    EXPECT_NE(dynamic_cast<MoveTo*>(cup), nullptr);
    EXPECT_EQ(statusOf("plate")->createAction(0.3f, "pouring"), nullptr);
    EXPECT_TRUE(statusOf("plate")->searchFrame("pouring").empty());
    // (0, 0) also stands for "no position in this pose"; an empty searchFrame() or a null action
    // is what tells the cases apart.
    EXPECT_EQ(statusOf("plate")->searchPostion("pouring"), Vec2(0, 0));
    EXPECT_EQ(statusOf("spoon")->createAction(0.3f, "noSuchAnimation"), nullptr);

    // A rotation skew of different x and y stays a skewed rotation; a plain skew is a skew.
    Node* lid = node("lid");
    lid->runAction(statusOf("lid")->createAction(0.2f, "pouring"));
    driver().advance(0.3);
    EXPECT_FLOAT_EQ(lid->getRotationSkewX(), 10);
    EXPECT_FLOAT_EQ(lid->getRotationSkewY(), 40);
    EXPECT_FLOAT_EQ(lid->getSkewX(), 5);
}

TEST_F(Poses, WithoutATimelineEverythingIsEmpty) {
    FrameStatus* status = FrameStatus::create("spoon");
    EXPECT_TRUE(status->searchFrame("pouring").empty());
    EXPECT_EQ(status->searchPostion("pouring"), Vec2(0, 0));
    EXPECT_EQ(status->createAction(1, "pouring"), nullptr);
    // Without a timeline these two calls must leave the node where the stage put it, at (100,
    // 100).
    status->applayAnimation("pouring");
    status->remove();
    EXPECT_EQ(node("spoon")->getPosition(), Vec2(100, 100));
}

TEST_F(Poses, ThePoseCanBeTakenAtOnceAndARemovedNodeIsNoLongerMovedByTheTimeline) {
    RefPtr<FrameStatus> spoon = statusOf("spoon"); // kept across frames
    spoon->applayAnimation("pouring");
    EXPECT_EQ(node("spoon")->getPosition(), Vec2(400, 500));
    EXPECT_FLOAT_EQ(node("spoon")->getRotation(), 30);

    // Both nodes are moved off the pose, so that after playing "pouring" it shows which of them
    // the timeline still drives.
    node("spoon")->setPosition(10, 10);
    node("cup")->setPosition(20, 20);
    spoon->remove();
    layer()->playAction("pouring");
    driver().advance(0.3);
    EXPECT_EQ(node("spoon")->getPosition(), Vec2(10, 10)); // detached
    EXPECT_EQ(node("cup")->getPosition(), Vec2(50, 60));   // still driven
    EXPECT_EQ(spoon->searchFrame("pouring").size(), 4u);   // its key frames stay readable
}

} // namespace
