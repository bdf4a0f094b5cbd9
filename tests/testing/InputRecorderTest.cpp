// Recording a session: what the game received, written as a script, parsed back and replayed, arrives again at the
// same frames, with the same touch points to the bit.
#include "EngineTestSupport.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/testing/InputRecorder.h"
#include "engine/testing/InputScript.h"

#include <cmath>

using namespace engine;

namespace {

// One piece of input as the director handed it on: its frame and everything the game can read from it.
struct Received {
    long frame;
    ViewInput::Kind kind;
    int touchId;
    Vec2 design; // touches: where the game sees them
    KeyCode key;
    double x, y, z; // tilt

    bool operator==(const Received& o) const {
        // Floats compared exactly on purpose: a replay is the same input, not nearly.
        return frame == o.frame && kind == o.kind && touchId == o.touchId && design.x == o.design.x &&
               design.y == o.design.y && key == o.key && x == o.x && y == o.y && z == o.z;
    }
};

std::ostream& operator<<(std::ostream& out, const Received& r) {
    return out << "frame " << r.frame << " kind " << int(r.kind) << " id " << r.touchId << " at " << r.design.x << ","
               << r.design.y << " key " << int(r.key) << " tilt " << r.x << "," << r.y << "," << r.z;
}

// A driver at a phone's frame (the design area scaled by an awkward factor) that writes down every piece of input.
class Session {
public:
    Session() : driver_(options()) {
        driver_.view().setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->setInputObserver([this](const ViewInput& input) {
            Received r{driver_.framesRun() + 1, input.kind, input.touchId, {}, input.key,
                       input.acceleration.x, input.acceleration.y, input.acceleration.z};
            if (input.kind <= ViewInput::Kind::TouchCancelled) r.design = driver_.view().frameToDesign(input.framePoint);
            received.push_back(r);
            if (recorder) recorder->record(r.frame, input, driver_.view());
        });
    }
    HeadlessDriver& driver() { return driver_; }
    std::vector<Received> received;
    InputRecorder* recorder = nullptr;

private:
    static HeadlessDriver::Options options() {
        HeadlessDriver::Options o;
        o.frameSize = {720, 1334};
        o.seed = 77;
        return o;
    }
    HeadlessDriver driver_;
};

ViewInput touch(ViewInput::Kind kind, float x, float y, int id = 0) {
    ViewInput input{kind};
    input.framePoint = {x, y};
    input.touchId = id;
    return input;
}

ViewInput key(KeyCode code, bool pressed) {
    ViewInput input{pressed ? ViewInput::Kind::KeyPressed : ViewInput::Kind::KeyReleased};
    input.key = code;
    return input;
}

ViewInput tilt(double x, double y, double z) {
    ViewInput input{ViewInput::Kind::Acceleration};
    input.acceleration = {x, y, z, 0};
    return input;
}

TEST(InputRecorder, ARecordedSessionReplaysTheSameInputAtTheSameFrames) {
    using Kind = ViewInput::Kind;
    // Frame → the input a window delivered in it (mouse pixels as a window scales them, two fingers, keys, the arrow
    // keys' tilt, a trip to the background and back).
    const std::vector<std::pair<int, std::vector<ViewInput>>> windowInput{
        {3, {touch(Kind::TouchBegan, 101, 1200)}},
        {4, {touch(Kind::TouchMoved, 102.5f, 1197.25f)}},
        {5, {touch(Kind::TouchMoved, 333.333f, 777.777f), touch(Kind::TouchBegan, 640, 3, 5)}},
        {9, {touch(Kind::TouchEnded, 333.333f, 777.777f), touch(Kind::TouchCancelled, 641, 2, 5)}},
        {10, {key(KeyCode::Back, true)}},
        {14, {key(KeyCode::Back, false), tilt(0.8, 0, -std::sqrt(1 - 0.64))}},
        {15, {tilt(-0.8, 0.8, -0.0)}},
        {20, {ViewInput{Kind::EnterBackground}}},
        {90, {ViewInput{Kind::EnterForeground}}},
        {91, {touch(Kind::TouchBegan, 0, 0), touch(Kind::TouchEnded, 719, 1333)}},
    };
    std::vector<Received> original;
    std::string text;
    {
        Session window;
        InputRecorder recorder({123456789012345ull, window.driver().view().getFrameSize(), "CandyBoxDecoration", "banana"});
        window.recorder = &recorder;
        for (const auto& [frame, inputs] : windowInput) {
            window.driver().step(frame - 1 - static_cast<int>(window.driver().framesRun()));
            for (const ViewInput& input : inputs) window.driver().view().queueInput(input);
        }
        window.driver().step(5);
        // The window closes in frame 96 (with a last touch beside it), which the game does not draw: the last
        // picture, marked late, is of frame 95.
        recorder.record(96, touch(Kind::TouchBegan, 50, 60), window.driver().view());
        recorder.record(96, ViewInput{Kind::Quit}, window.driver().view());
        recorder.markScreenshot(95, "end");
        original = window.received;
        text = recorder.text();
    }
    ASSERT_EQ(original.size(), 14u);
    EXPECT_EQ(text.find("Quit"), std::string::npos);
    EXPECT_LT(text.find("at 95 screenshot end"), text.find("at 96 touch down")) << text;

    std::string error;
    auto script = InputScript::parse(text, error);
    ASSERT_TRUE(script) << error << "\n" << text;
    InputScript::Start start = script->start();
    EXPECT_EQ(start.seed, 123456789012345ull);
    ASSERT_TRUE(start.frameSize);
    EXPECT_EQ(start.frameSize->width, 720);
    EXPECT_EQ(start.frameSize->height, 1334);
    EXPECT_EQ(start.screen, "CandyBoxDecoration");
    EXPECT_EQ(start.flavor, "banana");

    Session replay;
    long shotAt = -1;
    InputScript::Result result = script->run(replay.driver(), [&](const std::string& name) {
        shotAt = name == "end" ? replay.driver().framesRun() : -2;
        return true;
    });
    ASSERT_TRUE(result.ok) << result.message << "\n" << text;
    EXPECT_EQ(shotAt, 95) << "the end picture is of the last frame the window ran";
    ASSERT_EQ(replay.received.size(), original.size()) << text;
    for (std::size_t i = 0; i < original.size(); ++i) EXPECT_EQ(replay.received[i], original[i]) << i << "\n" << text;
}

// What a recording holds is where the game saw each touch; the driver delivers a touch given in design units at that
// very point, for points all over frames of several sizes (not every float survives the trip to frame pixels and back
// unaided).
TEST(InputRecorder, ATouchAtARecordedPointArrivesThereToTheBit) {
    for (Size frame : {Size{640, 1136}, Size{720, 1334}, Size{1080, 1920}, Size{1536, 2048}, Size{333, 777}}) {
        HeadlessDriver::Options options;
        options.frameSize = frame;
        HeadlessDriver driver(options);
        driver.view().setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        Director::getInstance()->runWithScene(Scene::create());
        Vec2 seen;
        Director::getInstance()->setInputObserver(
            [&](const ViewInput& input) { seen = driver.view().frameToDesign(input.framePoint); });
        int missed = 0;
        for (float fx = 0.3f; fx < frame.width; fx += 7.37f) {
            Vec2 recorded = driver.view().frameToDesign({fx, frame.height - fx * frame.height / frame.width});
            driver.touchMove(recorded);
            driver.step();
            if (seen.x != recorded.x || seen.y != recorded.y) ++missed;
        }
        EXPECT_EQ(missed, 0) << frame.width << "x" << frame.height;
    }
}

TEST(InputRecorder, AFrameThatHasRunCannotTakeInputAnyMore) {
    std::string error;
    auto script = InputScript::parse("at 5 touch down 1 2\nat 5 screenshot a\nat 5 touch up 1 2\n", error);
    ASSERT_TRUE(script) << error;
    Session session;
    InputScript::Result result = script->run(session.driver(), [](const std::string&) { return true; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "line 3: frame 5 has run already (the game is at frame 5)");
    ASSERT_EQ(session.received.size(), 1u);
    EXPECT_EQ(session.received[0].frame, 5);
}

} // namespace
