// The soak's parts: its inputs replay frame for frame as script lines, its invariants catch each kind of fault at
// the frame it happens, and its player aims at what is on screen.
#include "GameFixture.h"
#include "TestTools.h"

#include "HomeLayer.h"
#include "Soak.h"
#include "SoakChecks.h"
#include "SoakInput.h"
#include "SoakRescue.h"
#include "SoakTargets.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/InputScript.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

class SoakTest : public GameFixture {
protected:
    // A scene whose one listener records every touch and key with the frame it came in.
    void runRecordingScene() {
        scene_ = Scene::create();
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) { return record("down", t), true; };
        touches->onTouchMoved = [this](Touch* t, Event*) { record("move", t); };
        touches->onTouchEnded = [this](Touch* t, Event*) { record("up", t); };
        driver().director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene_);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode, Event*) { seen_.push_back(frame() + " back"); };
        driver().director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene_);
        driver().director().runWithScene(scene_);
        driver().step();
    }
    std::string frame() { return std::to_string(driver().director().getTotalFrames()); }
    void record(const char* what, Touch* t) {
        Vec2 p = t->getLocation();
        seen_.push_back(frame() + " " + what + " " + std::to_string(int(std::lround(p.x))) + " " +
                        std::to_string(int(std::lround(p.y))));
    }

    Scene* scene_ = nullptr;
    std::vector<std::string> seen_;
};

const std::vector<SoakInput>& everyKindOfInput() {
    static const std::vector<SoakInput> inputs{
        SoakInput::tap({100.4f, 200.6f}),       SoakInput::wait(7),
        SoakInput::drag({10, 20}, {300, 400}, 5), SoakInput::hold({50, 60}, 13),
        SoakInput::back(),                      SoakInput::tilt(0.8, -0.333, -0.6),
        SoakInput::background(),                SoakInput::wait(3),
        SoakInput::foreground(),                SoakInput::drag({600, 900}, {0, 0}, 1),
        SoakInput::wait(1),                     SoakInput::tap({639, 959})};
    return inputs;
}

// The tour's part of the mixing screen, played where random play stalls there: its strokes round after round, for
// as long as the tour would go on stirring, and no line of the repeat itself.
TEST(SoakRescueTest, TheMixingPartStirsRoundAfterRound) {
    SoakRescue rescue(6);
    const std::vector<InputScript::Command>* part = rescue.nextPart("MixLayer");
    ASSERT_TRUE(part);
    int strokes = 0;
    for (const InputScript::Command& line : *part) {
        EXPECT_NE(line.words[0], "repeat");
        EXPECT_NE(line.words[0], "end");
        if (line.words[0] == "drag" && line.words[1] == "blender") ++strokes;
    }
    EXPECT_GE(strokes, 200) << "the tour stirs for up to two minutes, a stroke taking under half a second";
    EXPECT_LE(strokes, 4 * 400 + 10);
}

// A `wait until` of a tour part waits in short waits till what it waits for is there, or its time is up.
TEST_F(SoakTest, ATourPartsWaitUntilWaitsTillItHoldsOrItsTimeIsUp) {
    runRecordingScene();
    std::string error;
    auto script = InputScript::parse("wait until exists marker within 0.5\n", error);
    ASSERT_TRUE(script) << error;
    const InputScript::Command& line = script->commands()[0];
    int waited = 0, waits = 0;
    while (auto wait = SoakRescue::waitFor(line, waited)) {
        ++waits;
        EXPECT_EQ(wait->kind, SoakInput::Kind::Wait);
        ASSERT_LT(waits, 100);
    }
    EXPECT_EQ(waits, 5) << "six frames a wait, for half a second";
    EXPECT_EQ(waited, 0) << "ready for the next line";
    Node* marker = Node::create();
    marker->setName("marker");
    scene_->addChild(marker);
    EXPECT_FALSE(SoakRescue::waitFor(line, waited)) << "there already: no wait";
    EXPECT_FALSE(SoakRescue::inputFor(line, driver())) << "the line itself plays nothing";
}

// What a failure's replay script relies on: each input and its script line give the same events in the same frames.
TEST_F(SoakTest, InputsAndTheirScriptLinesDeliverTheSameEventsInTheSameFrames) {
    runRecordingScene();
    const std::uint64_t start = driver().director().getTotalFrames();
    int events = 0;
    std::string script;
    for (const SoakInput& input : everyKindOfInput()) {
        events += input.play(driver());
        script += input.scriptLine() + "\n";
    }
    std::vector<std::string> played = seen_;
    ASSERT_EQ(played.size(), 2u + 7u + 2u + 1u + 3u + 2u) << "touches and keys the scene was given";
    const std::uint64_t frames = driver().director().getTotalFrames() - start;

    std::string error;
    std::optional<InputScript> replay = InputScript::parse(script, error);
    ASSERT_TRUE(replay) << error << "\n" << script;
    seen_.clear();
    const std::uint64_t replayStart = driver().director().getTotalFrames();
    InputScript::Result result = replay->run(driver(), nullptr);
    ASSERT_TRUE(result.ok) << result.message;

    ASSERT_EQ(seen_.size(), played.size()) << script;
    // Frames counted from each run's start: the same offsets.
    auto offsets = [](const std::vector<std::string>& lines, std::uint64_t from) {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            auto space = line.find(' ');
            out.push_back(std::to_string(std::stoull(line.substr(0, space)) - from) + line.substr(space));
        }
        return out;
    };
    EXPECT_EQ(offsets(seen_, replayStart), offsets(played, start)) << script;
    EXPECT_EQ(driver().director().getTotalFrames() - replayStart, frames);
    // The points were whole units, the tilt to the hundredth: what the lines say.
    EXPECT_NE(script.find("tap 100 201\n"), std::string::npos) << script;
    EXPECT_NE(script.find("tilt 0.8 -0.33 -0.6\n"), std::string::npos) << script;
    // Taps 2 × 2, drags 2 + 5 and 2 + 1, a hold 2, the back key 2, a tilt, a trip away and back.
    EXPECT_EQ(events, 4 + 7 + 3 + 2 + 2 + 1 + 2);
}

// --- the invariants ----------------------------------------------------------------------------------------------

class SoakChecksTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        driver().director().runWithScene(Scene::create());
        driver().step();
        checks_.emplace(driver(), limits());
        driver().setFrameObserver([this] {
            if (auto broken = checks_->afterFrame(); broken && !broken_) {
                broken_ = broken;
                brokenAt_ = checks_->frame();
            }
        });
    }
    void TearDown() override {
        driver().setFrameObserver(nullptr);
        checks_.reset();
        GameFixture::TearDown();
    }
    virtual SoakChecks::Limits limits() const { return {}; }

    std::optional<SoakChecks> checks_;
    std::optional<std::string> broken_;
    std::int64_t brokenAt_ = 0;
};

TEST_F(SoakChecksTest, AThirdSceneOnTheStackBreaksInTheFrameItComes) {
    driver().director().pushScene(Scene::create());
    driver().step(3);
    EXPECT_FALSE(broken_) << *broken_;
    driver().director().pushScene(Scene::create());
    driver().step(2);
    ASSERT_TRUE(broken_);
    EXPECT_EQ(*broken_, "the scene stack is 3 scenes deep (at most 2)");
    EXPECT_EQ(brokenAt_, 4);
}

// Locked input is measured in foreground time: 15 s is allowed, a frame more is not, time away does not count.
TEST_F(SoakChecksTest, InputSwitchedOffBreaksAfterFifteenSecondsInTheForeground) {
    EventDispatcher& dispatcher = *driver().director().getEventDispatcher();
    dispatcher.setEnabled(false);
    driver().advance(10);
    driver().enterBackground();
    driver().advance(30);
    driver().enterForeground();
    driver().advance(4.9);
    EXPECT_FALSE(broken_) << *broken_;
    dispatcher.setEnabled(true); // switched on again: the count starts over
    driver().step();
    dispatcher.setEnabled(false);
    driver().step(900);
    EXPECT_FALSE(broken_) << *broken_;
    driver().step();
    ASSERT_TRUE(broken_);
    EXPECT_NE(broken_->find("all input has been switched off for more than 15 seconds"), std::string::npos) << *broken_;
    dispatcher.setEnabled(true);
}

TEST_F(SoakChecksTest, AnErrorLineBreaksInTheFrameItIsWritten) {
    LogCapture quiet;
    driver().step(5);
    EXPECT_FALSE(broken_);
    log::warn("test", "a warning is no failure");
    driver().step();
    EXPECT_FALSE(broken_);
    log::error("test", "something went wrong");
    driver().step();
    ASSERT_TRUE(broken_);
    EXPECT_EQ(*broken_, "1 error line in the log");
    EXPECT_EQ(brokenAt_, 7);
}

TEST_F(SoakChecksTest, TheGameEndingBreaks) {
    driver().director().end();
    driver().step();
    ASSERT_TRUE(broken_);
    EXPECT_EQ(*broken_, "the game ended (quitting was confirmed)");
}

// The home screen, settled and untouched, is where our objects are counted: the first time is the baseline, and an
// object a screen kept beyond its life shows the next time home has settled, not before.
class SoakHomeCountTest : public SoakChecksTest {
protected:
    SoakChecks::Limits limits() const override {
        SoakChecks::Limits l;
        l.homeSettleSeconds = 3;
        return l;
    }
    void showHome() {
        Scene* scene = Scene::create();
        scene->addChild(HomeLayer::create());
        driver().director().replaceScene(scene);
    }
};

TEST_F(SoakHomeCountTest, AnObjectKeptSinceTheFirstSettledHomeIsReportedAtTheNextOne) {
    showHome();
    driver().advance(2.5);
    EXPECT_TRUE(checks_->homeSettling());
    EXPECT_FALSE(checks_->homeBaseline());
    driver().advance(1);
    EXPECT_FALSE(checks_->homeSettling());
    ASSERT_TRUE(checks_->homeBaseline());
    EXPECT_EQ(checks_->homeCounts(), 1);

    // Another screen and home again: nothing kept, nothing reported.
    driver().director().replaceScene(Scene::create());
    driver().advance(1);
    showHome();
    driver().advance(4);
    EXPECT_EQ(checks_->homeCounts(), 2);
    EXPECT_FALSE(broken_) << *broken_;

    // A screen that keeps one node beyond its life.
    RefPtr<Node> kept = Node::create();
    driver().director().replaceScene(Scene::create());
    driver().advance(1);
    showHome();
    driver().advance(2.5);
    EXPECT_FALSE(broken_) << *broken_;
    driver().advance(1);
    ASSERT_TRUE(broken_);
    EXPECT_NE(broken_->find("the first time it had settled (+1)"), std::string::npos) << *broken_;
}

// --- a failing soak -------------------------------------------------------------------------------------------

// The frames a script line takes, as InputScript plays it.
int framesOf(const InputScript::Command& c) {
    auto frames = [](const std::string& seconds) { return int(std::lround(std::stod(seconds) * 60)); };
    const auto& w = c.words;
    if (w[0] == "wait") return frames(w[1]);
    if (w[0] == "tap") return 2;
    if (w[0] == "drag") return frames(w.back()) + 2;
    if (w[0] == "hold") return frames(w.back()) + 1;
    return 1; // back, tilt, background, foreground
}

// An error line in frame 1500 of the soak: the failure names the seed, that frame and the last inputs, and the replay
// script holds every input up to it, as lines that take the game to that frame.
TEST_F(SoakTest, AFailureNamesSeedFrameAndLastInputsAndLeavesAReplayScript) {
    driver().director().runWithScene(Scene::create());
    driver().step();
    int frames = 0;
    driver().setFrameObserver([&frames] {
        if (++frames == 1500) log::error("test", "a fault in frame 1500");
    });
    SoakOptions options;
    options.seed = 7;
    options.seconds = 120;
    options.replayFile = temporaryFolder() + "soak-replay.txt";
    options.replayHeader = "# replay header\n";
    LogCapture quiet;
    SoakReport report = runSoak(driver(), options);
    driver().setFrameObserver(nullptr);

    EXPECT_FALSE(report.result.ok);
    EXPECT_EQ(report.invariantFailures, 1);
    EXPECT_GE(report.frames, 1500); // the input under way is played to its end
    EXPECT_EQ(report.result.message.rfind("seed 7, frame 1500 (", 0), 0u) << report.result.message;
    EXPECT_NE(report.result.message.find("s into the soak): 1 error line in the log"), std::string::npos);
    EXPECT_NE(report.result.message.find("the last 20 inputs:\n  frame "), std::string::npos) << report.result.message;
    EXPECT_EQ(report.result.log.size(), 20u);
    EXPECT_EQ(report.replayWritten, options.replayFile);

    std::optional<std::string> text = FileUtils::readText(options.replayFile);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("# replay header\n# seed 7, frame 1500", 0), 0u) << text->substr(0, 200);
    std::string error;
    std::optional<InputScript> replay = InputScript::parse(*text, error);
    ASSERT_TRUE(replay) << error;
    int total = 0, lastLength = 0;
    for (const InputScript::Command& c : replay->commands()) total += lastLength = framesOf(c);
    EXPECT_GE(total, 1500);
    EXPECT_LT(total - lastLength, 1500) << "the script runs past the failure by more than its last line";
    EXPECT_GE(report.inputs, 20);
}

// --- what the player aims at ---------------------------------------------------------------------------------------

TEST_F(SoakTest, TargetsAreTheShownListenersOnScreenWithTheirKind) {
    Scene* scene = Scene::create();
    auto button = [&](const std::string& name, Vec2 at) {
        ui::Button* b = ui::Button::create("ui/btn_home.png");
        EXPECT_TRUE(b);
        b->setName(name);
        b->setPosition(at);
        scene->addChild(b);
        return b;
    };
    button("shown", {320, 480});
    button("hidden", {320, 200})->setVisible(false);
    button("away", {-500, 480});
    button("off", {100, 100})->setTouchEnabled(false);
    Node* group = Node::create();
    group->setVisible(false);
    scene->addChild(group);
    ui::Button* inside = button("insideHidden", {500, 800});
    inside->retain();
    inside->removeFromParent();
    group->addChild(inside);
    inside->release();
    driver().director().runWithScene(scene);
    driver().step();

    std::vector<SoakTarget> targets = findSoakTargets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].name, "shown");
    EXPECT_EQ(targets[0].kind, SoakTarget::Kind::Button);
    EXPECT_TRUE(targets[0].box.containsPoint({320, 480}));
}

} // namespace
