/*
 * Plays key-framed timelines on small node trees and checks the nodes' state frame by frame. Most
 * tests follow one path: load() exports a JSON source to a .csb file, reads it back, puts the tree
 * in a running scene and starts the timeline on its root; the test then picks a frame range and
 * steps the driver. One driver step moves a timeline at normal speed by one frame, so step counts
 * in the tests read as frame numbers. root_ and timeline_ are set by load(), so it has to come
 * before node() or a play call.
 */
#include "StudioTestSupport.h"

#include "engine/actions/ActionEase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/SceneReader.h"
#include "engine/ui/ImageView.h"

using namespace engine;
using namespace engine::studio;
using nlohmann::json;

namespace {

// A running scene with the tree of one scene file and its timeline running on the root.
class TimelineTest : public StudioFixture {
protected:
    // Adding root_ to the scene and running timeline_ on root_ keep both reachable after `loaded`
    // goes out of scope at the end of this method. The single step comes before runAction, so the
    // frame in which the scene enters is over before the timeline starts.
    void load(const json& root, const json& timeline) {
        LoadedScene loaded = loadScene(writeScene("t.csb", scene(root, timeline)), false);
        ASSERT_TRUE(loaded.root && loaded.timeline);
        root_ = loaded.root.get();
        timeline_ = loaded.timeline.get();
        Scene* s = Scene::create();
        s->addChild(root_);
        driver().director().runWithScene(s);
        driver().step(); // the scene enters
        root_->runAction(timeline_);
    }
    Node* node(const char* name) { return root_->findDescendantByName(name); }

    Node* root_ = nullptr;
    TimelineAction* timeline_ = nullptr;
};

// Two siblings, so that a test can tell a change to "box" from one to "other".
const json kBox = {{"name", "root"}, {"children", {{{"name", "box"}}, {{"name", "other"}}}}};

// Keys in `firstFrame` are merged into the position track's frame 0, which is how a test adds an
// ease. From 0 to 30 "box" moves by (10, 2) and turns 3 degrees a frame; it rests at (300, 60)
// until 40 and is back at (0, 0) at 50. The duration of 80 leaves 30 frames after the last key
// frame. Many expected numbers below derive from these values.
json moveTimeline(json firstFrame = json::object()) {
    json f0 = {{"frame", 0}, {"value", {0, 0}}};
    f0.update(firstFrame);
    return {{"duration", 80},
            {"animations", {{{"name", "in"}, {"start", 0}, {"end", 30}}, {{"name", "out"}, {"start", 40}, {"end", 50}}}},
            {"tracks",
             {{{"node", "box"}, {"property", "position"},
               {"frames", {f0, {{"frame", 30}, {"value", {300, 60}}}, {{"frame", 40}, {"value", {300, 60}}},
                           {{"frame", 50}, {"value", {0, 0}}}}}},
              {{"node", "box"}, {"property", "rotation"},
               {"frames", {{{"frame", 0}, {"value", 0}}, {{"frame", 30}, {"value", 90}}}}},
              {{"node", "box"}, {"property", "visible"},
               {"frames", {{{"frame", 0}, {"value", false}}, {{"frame", 15}, {"value", true}}}}},
              {{"node", "other"}, {"property", "opacity"},
               {"frames", {{{"frame", 0}, {"value", 0}, {"tween", false}}, {{"frame", 30}, {"value", 255}}}}}}}};
}

TEST_F(TimelineTest, PosesAreFrameExact) {
    load(kBox, moveTimeline());
    ASSERT_TRUE(timeline_->play("in", false));
    Node* box = node("box");
    EXPECT_EQ(box->getPosition(), Vec2(0, 0)); // the first frame shows at once
    EXPECT_FALSE(box->isVisible());
    struct Pose {
        int frame;
        Vec2 position;
        float rotation;
        bool visible;
        std::uint8_t otherOpacity;
    };
    // Frame 15 gives 15 * (10, 2) = (150, 30) and 15 * 3 = 45 degrees, and is also the very frame
    // where "visible" turns true. Frames 29 and 30 sit on either side of the opacity key, which
    // jumps from 0 to 255 without values in between.
    const Pose poses[] = {{1, {10, 2}, 3, false, 0},
                          {15, {150, 30}, 45, true, 0},
                          {29, {290, 58}, 87, true, 0},
                          {30, {300, 60}, 90, true, 255}};
    int at = 0;
    for (const Pose& p : poses) {
        // Poses hold absolute frames while step() takes a count, so the difference is stepped: 1,
        // 14, 14, then 1.
        driver().step(p.frame - at);
        at = p.frame;
        SCOPED_TRACE(p.frame);
        EXPECT_EQ(timeline_->getCurrentFrame(), p.frame);
        EXPECT_TRUE(nearlyEqual(box->getPosition(), p.position)) << box->getPosition().x << "," << box->getPosition().y;
        EXPECT_NEAR(box->getRotationSkewX(), p.rotation, 1e-3f);
        EXPECT_NEAR(box->getRotationSkewY(), p.rotation, 1e-3f); // a rotation is a skew with equal x and y
        EXPECT_EQ(box->isVisible(), p.visible);
        EXPECT_EQ(node("other")->getOpacity(), p.otherOpacity); // not tweened: holds until the next key frame
    }
    EXPECT_FALSE(timeline_->isPlaying());
    // Without looping, the timeline rests on the end frame of "in" and does not run on into frames
    // 31 to 40.
    driver().step(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 30);
}

TEST_F(TimelineTest, EasedKeyFramesFollowTheirCurve) {
    load(kBox, moveTimeline({{"ease", "sineOut"}}));
    timeline_->play("in", false);
    driver().step(10);
    // Ten of 30 frames is a third of the way; sine-out gives sin(30°) = 0.5 there, so x is about
    // 150 where a linear move would have 100.
    float t = applyEase(EaseType::SineOut, 10.0f / 30.0f, 0);
    EXPECT_NEAR(node("box")->getPositionX(), 300 * t, 1e-3f);
    EXPECT_GT(node("box")->getPositionX(), 100.0f); // ahead of the linear pose
}

TEST_F(TimelineTest, LastFrameCallbackComesOnceExactlyAtTheEnd) {
    load(kBox, moveTimeline());
    std::vector<double> calls;
    timeline_->setLastFrameCallFunc([&] { calls.push_back(driver().now()); });
    double start = driver().now();
    timeline_->play("in", false);
    driver().step(29);
    EXPECT_TRUE(calls.empty());
    driver().step(1);
    ASSERT_EQ(calls.size(), 1u);
    // 30 frames of 1/60 s make 0.5 s, so the call falls in the frame that shows frame 30, not in
    // the one after.
    EXPECT_NEAR(calls[0] - start, 0.5, 1e-9);
    driver().step(60);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimelineTest, LoopingCallsBackOncePerPass) {
    load(kBox, moveTimeline());
    int calls = 0;
    timeline_->setLastFrameCallFunc([&] { ++calls; });
    timeline_->play("out", true); // frames 40..50: 11 frames a pass
    driver().step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node("box")->getPosition(), Vec2(0, 0));
    // The step from 50 back to 40 takes a frame of its own, which makes a pass 11 steps although
    // its frames are only 10 apart. The calls therefore come at steps 10, 21, 32, 43 and 54.
    driver().step(1);
    EXPECT_EQ(timeline_->getCurrentFrame(), 40);
    EXPECT_EQ(node("box")->getPosition(), Vec2(300, 60));
    driver().step(10);
    EXPECT_EQ(calls, 2);
    driver().step(11 * 3);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(timeline_->isPlaying());
}

TEST_F(TimelineTest, ACallbackMayClearItselfOrPlayTheNextAnimation) {
    load(kBox, moveTimeline());
    int calls = 0;
    timeline_->setLastFrameCallFunc([&] {
        ++calls;
        // The callback clears itself while it is still running and then goes on to use its
        // captures, so the timeline has to keep the callable alive until it returns.
        timeline_->clearLastFrameCallFunc();
        timeline_->play("out", false);
    });
    timeline_->play("in", false);
    // 30 steps reach the end of "in", where the callback shows frame 40 at once; the other 10 lead
    // to frame 50. The end of "out" adds no call, since the callback is gone by then.
    driver().step(30 + 10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timeline_->getCurrentFrame(), 50);
    EXPECT_EQ(node("box")->getPosition(), Vec2(0, 0));
}

TEST_F(TimelineTest, GotoFrameAndPauseShowsThatFrameAndStays) {
    load(kBox, moveTimeline());
    timeline_->gotoFrameAndPause(15);
    EXPECT_TRUE(nearlyEqual(node("box")->getPosition(), {150, 30}));
    driver().step(20);
    EXPECT_EQ(timeline_->getCurrentFrame(), 15);
    // The range starts at 20, so five steps give frame 25 and 25 * (10, 2) = (250, 50). Playing
    // also lifts the earlier pause.
    timeline_->gotoFrameAndPlay(20, 30, false);
    driver().step(5);
    EXPECT_TRUE(nearlyEqual(node("box")->getPosition(), {250, 50}));
}

TEST_F(TimelineTest, PausingTheRootPausesTheTimelineAndSpeedScalesIt) {
    load(kBox, moveTimeline());
    timeline_->play("in", false);
    driver().step(5);
    root_->pause();
    driver().step(10);
    EXPECT_EQ(timeline_->getCurrentFrame(), 5);
    root_->resume();
    timeline_->setTimeSpeed(2);
    // The ten paused steps count for nothing: 5 frames before the pause plus 5 steps at double
    // speed make 15.
    driver().step(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 15);
}

TEST_F(TimelineTest, KeyFramesAreFoundByNodeName) {
    load(kBox, moveTimeline());
    std::vector<Timeline*> box = timeline_->getTimelinesOf("box");
    // The tracks come back in the order of the source: position, rotation, visible. The source's
    // "rotation" is stored as a RotationSkew track, and isPlainRotation() tells that its key was
    // written as a single angle.
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[0]->getProperty(), FrameProperty::Position);
    EXPECT_EQ(box[1]->getProperty(), FrameProperty::RotationSkew);
    const AnimationInfo* out = timeline_->getAnimationInfo("out");
    ASSERT_TRUE(out);
    KeyFrame* first = box[0]->getFrameAt(out->startIndex);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getVec2(), Vec2(300, 60));
    KeyFrame* turned = box[1]->getFrameAt(30);
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->isPlainRotation());
    EXPECT_FLOAT_EQ(turned->getVec2().x, 90);
    EXPECT_TRUE(timeline_->getTimelinesOf("nobody").empty());
    EXPECT_EQ(timeline_->getAnimationInfo("nothing"), nullptr);
    EXPECT_FALSE(timeline_->play("nothing", false));
}

TEST_F(TimelineTest, ADetachedNodeIsNoLongerMoved) {
    load(kBox, moveTimeline());
    timeline_->detachNode("box");
    node("box")->setPosition({-7, -7});
    timeline_->play("in", false);
    driver().step(30);
    EXPECT_EQ(node("box")->getPosition(), Vec2(-7, -7));
    EXPECT_EQ(node("other")->getOpacity(), 255); // the others still play
    // Detaching cuts the link to the node but keeps the key frames, so they can still be looked up
    // by name.
    EXPECT_EQ(timeline_->getTimelinesOf("box").size(), 3u);
}

TEST_F(TimelineTest, PastItsLastKeyFrameATrackLetsTheNodeMove) {
    load(kBox, moveTimeline());
    timeline_->gotoFrameAndPlay(0, 80, false);
    // Step 51 is one past the last position key, while the timeline itself runs on to 80. At a
    // frame up to 50 the track would write its own position over the one set here.
    driver().step(51);
    node("box")->setPosition({5, 5});
    driver().step(5);
    EXPECT_EQ(node("box")->getPosition(), Vec2(5, 5));
}

TEST_F(TimelineTest, PictureKeyFramesSwapTheTexture) {
    // The two pictures differ in size, so the content size alone shows which one a node has.
    std::string a = writePicture("a.png", 20, 20), b = writePicture("b.png", 40, 10);
    json root = {{"children",
                  {{{"kind", "sprite"}, {"name", "pic"}, {"picture", {{"file", a}}}},
                   {{"kind", "image"}, {"name", "img"}, {"picture", {{"file", a}}}}}}};
    json frames = {{{"frame", 0}, {"value", {{"file", a}}}}, {{"frame", 10}, {"value", {{"file", b}}}}};
    json timeline = {{"tracks",
                      {{{"node", "pic"}, {"property", "picture"}, {"frames", frames}},
                       {{"node", "img"}, {"property", "picture"}, {"frames", frames}}}}};
    load(root, timeline);
    auto* sprite = dynamic_cast<Sprite*>(node("pic"));
    auto* image = dynamic_cast<ui::ImageView*>(node("img"));
    ASSERT_TRUE(sprite && image);
    timeline_->gotoFrameAndPlay(0, false);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    driver().step(9);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    driver().step(1);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 10));
    EXPECT_NE(sprite->getTexture()->getPath().find("b.png"), std::string::npos);
    EXPECT_EQ(image->getContentSize(), Size(40, 10));
    // Going backwards from b.png applies the key in force at frame 3, the one at frame 0, so a.png
    // returns.
    timeline_->gotoFrameAndPause(3);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
}

TEST_F(TimelineTest, FrameEventsAreReportedWhenTheirFrameShows) {
    json timeline = {{"tracks", {{{"node", "box"}, {"property", "event"},
                                  {"frames", {{{"frame", 4}, {"value", "splash"}}, {{"frame", 8}, {"value", "done"}}}}}}}};
    load(kBox, timeline);
    std::vector<std::pair<std::string, int>> events;
    // Recording the current frame inside the callback shows that the timeline has already moved to
    // the key's frame when it reports the event.
    timeline_->setFrameEventCallFunc(
        [&](KeyFrame* f) { events.emplace_back(f->getEventName(), timeline_->getCurrentFrame()); });
    timeline_->gotoFrameAndPlay(0, false);
    driver().step(10);
    EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"splash", 4}, {"done", 8}}));
    timeline_->clearFrameEventCallFunc();
    timeline_->gotoFrameAndPlay(0, false);
    driver().step(10);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TimelineTest, RemovingTheRootReleasesTheTimelineAndItsNodes) {
    load(kBox, moveTimeline());
    // Looping keeps the timeline running at the moment of removal, so it cannot have been let go
    // merely by reaching its end.
    timeline_->play("in", true);
    driver().step(3);
    std::int64_t before = Ref::liveObjectCount();
    root_->removeFromParent();
    driver().step(2);
    EXPECT_LT(Ref::liveObjectCount(), before);
}

} // namespace
