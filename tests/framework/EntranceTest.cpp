// The common entrance of every screen: the fly-in buttons, the hidden more button, the pulsing next button and its
// spinning light, and the pointing finger.
#include "FrameworkFixture.h"

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <map>

using namespace engine;
using namespace framework_test;

namespace {

// Steps the headless engine frame by frame and compares positions, scales and rotations with
// formulas worked out here on their own. A test writes a scene, shows it in a screen and then
// steps the driver; the fly-in tests pass through record(), which turns each frame into one Sample
// per named node. backInOut and pulseAt give the expected value for a moment in time, so a change
// to the entrance's timing or easing has to be made here as well. Nodes are looked up by name in
// the running scene, so the screen has to be shown before anything is sampled.
constexpr double kFrame = 1.0 / 60;

// Runs from 0 to 1 but overshoots at both ends. At t = 0.25 the first branch gives about -0.1, so
// a button flying from -60 to 100 first backs off to about -76; at t = 0.5 the second branch gives
// exactly 0.5.
float backInOut(float t) {
    const float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * t * t * ((s + 1) * t - s);
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// The end is pinned to 1 because the power alone would stop short at 1 - 2^-10, about 0.999.
float exponentialOut(float t) { return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t); }

// A position is given in the parent's space, so it is the parent that converts it. A node without
// a parent already stands in world space.
Vec2 worldOf(Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// --- fly-in ---------------------------------------------------------------------------------------------------------

struct Sample {
    double time;
    Vec2 world;
    bool visible;
    float scale;
};

class FlyIn : public FrameworkFixture {
protected:
    // Runs `seconds` of frames after the entrance, sampling the named nodes after each frame.
    std::map<std::string, std::vector<Sample>> record(const std::vector<std::string>& names, double seconds) {
        std::map<std::string, std::vector<Sample>> samples;
        // Taken before the first step, so the first sample carries the time of one frame, not
        // zero.
        double start = driver().now();
        // Adding 0.5 rounds to the nearest frame, so 1.8 s gives 108 frames even if the division
        // comes out slightly below.
        int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            driver().step();
            for (const auto& name : names) {
                // Looked up afresh in each frame and used without a null check: every name passed
                // in must exist in the running scene.
                Node* n = driver().findNode(name);
                samples[name].push_back({driver().now() - start, worldOf(n), n->isVisible(), n->getScaleX()});
            }
        }
        return samples;
    }
};

TEST_F(FlyIn, FoundButtonsComeInFromTheirEdgeOneAfterAnotherAndLandOnTheirEditorPositions) {
    // Three of the four listed buttons exist; the missing one takes no place in the order.
    json source = sceneSource({button("btn_home", 100, 850, "ui/btn_home.png"), button("btn_extra", 560, 150, "ui/btn_pre.png"),
                               button("btn_more", 560, 850, "ui/btn_more.png")});
    RecordingScreen* screen =
        showScreen(writeScene("flyin.csb", source), {"btn_home", "btn_missing", "btn_extra", "btn_more"});
    ASSERT_NE(screen, nullptr);

    struct Expected {
        std::string name;
        double delay;
        Vec2 editor;
        float outsideX; // the world x just beyond its edge: half its width out (anchor 0.5)
    };
    // Each found button starts 0.15 s after the one before. btn_extra is third in the list but
    // second found, hence 0.15; if the missing name took a turn it would be 0.30. The x of 100
    // lies left of the middle at 320 and comes from -60, while 560 lies right of it and comes from
    // 640 + 60 = 700.
    const Expected expected[] = {{"btn_home", 0.0, {100, 850}, -60.0f}, {"btn_extra", 0.15, {560, 150}, 640 + 60.0f}};
    // Long enough for the last turn to finish too: 0.30 s of delay plus 1.1 s of flight ends at
    // 1.4 s.
    auto samples = record({"btn_home", "btn_extra", "btn_more"}, 1.8);

    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto& s = samples[e.name];
        // Waits at its editor position, hidden, until its turn.
        std::size_t jump = 0;
        // The first sample away from the editor position marks the start of the flight, since the
        // button jumps outside in one go.
        while (jump < s.size() && s[jump].world.distance(e.editor) < 1e-3f) {
            EXPECT_FALSE(s[jump].visible) << "at " << s[jump].time;
            ++jump;
        }
        // A button that never moved would leave jump at the end of the samples, and the reads
        // below would run past them.
        ASSERT_LT(jump, s.size());
        // The delay can only end on a frame, so one and a half frames (0.025 s) of slack are
        // allowed.
        EXPECT_NEAR(s[jump].time, e.delay, 1.5 * kFrame);
        // Placed just outside its edge at the same height, and shown.
        EXPECT_NEAR(s[jump].world.x, e.outsideX, 1e-3f);
        EXPECT_NEAR(s[jump].world.y, e.editor.y, 1e-3f);
        EXPECT_TRUE(s[jump].visible);
        // Then back-in-out over 1.1 s to the editor position.
        for (std::size_t i = jump; i < s.size(); ++i) {
            // Counted from the observed jump rather than the nominal delay, so the frame rounding
            // of the start does not shift the whole curve. 0.55 s after the jump progress is 0.5
            // and btn_home should be at -60 + 160 * 0.5 = 20; past 1.1 s it is held at 1.
            float progress = static_cast<float>(std::min(1.0, (s[i].time - s[jump].time) / 1.1));
            float x = e.outsideX + (e.editor.x - e.outsideX) * backInOut(progress);
            EXPECT_NEAR(s[i].world.x, x, 0.05f) << "at " << s[i].time;
            EXPECT_NEAR(s[i].world.y, e.editor.y, 1e-3f) << "at " << s[i].time;
            EXPECT_TRUE(s[i].visible) << "at " << s[i].time;
        }
        // The resting place is held to a much tighter tolerance than the path, so a small leftover
        // offset fails here.
        EXPECT_NEAR(s.back().world.x, e.editor.x, 1e-3f);
    }

    // The more button takes its turn (third found) but stays hidden at scale 0 all along.
    for (const Sample& m : samples["btn_more"]) {
        EXPECT_FALSE(m.visible) << "at " << m.time;
        EXPECT_FLOAT_EQ(m.scale, 0.0f) << "at " << m.time;
    }
    std::size_t moreMoves = 0;
    while (moreMoves < samples["btn_more"].size() && samples["btn_more"][moreMoves].world.distance({560, 850}) < 1e-3f)
        ++moreMoves;
    ASSERT_LT(moreMoves, samples["btn_more"].size());
    // Two found buttons go before it, so its turn comes at 2 * 0.15 s. The position gives this
    // away even though the button cannot be seen.
    EXPECT_NEAR(samples["btn_more"][moreMoves].time, 0.30, 1.5 * kFrame);
}

// The button's world x is parentX + localX, and that sum is what decides the edge; outsideWorldX
// is -60 for the left one and 700 for the right one.
struct SideCase {
    const char* label;
    float parentX;
    float localX;
    float outsideWorldX;
};

// GoogleTest finds this by argument lookup and prints the label in failure messages instead of the
// raw bytes.
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.label; }

class FlyInSide : public FlyIn, public ::testing::WithParamInterface<SideCase> {};

TEST_P(FlyInSide, EdgeIsChosenByTheWorldPositionAgainstHalfTheVisibleWidth) {
    const SideCase& c = GetParam();
    json holder = {{"name", "holder"}, {"position", {c.parentX, 0}}, {"children", {button("btn_home", c.localX, 500, "ui/btn_home.png")}}};
    showScreen(writeScene("side.csb", sceneSource({holder})));

    // A tenth of a second is enough, because the only button found has the first turn and no
    // delay.
    auto samples = record({"btn_home"}, 0.1);
    Vec2 editorWorld{c.parentX + c.localX, 500};
    const auto& s = samples["btn_home"];
    auto moved = std::find_if(s.begin(), s.end(), [&](const Sample& x) { return x.world.distance(editorWorld) > 1e-3f; });
    ASSERT_NE(moved, s.end());
    EXPECT_NEAR(moved->world.x, c.outsideWorldX, 1e-3f);

    // Together with the 0.1 s recorded above this makes 1.3 s, past the end of the 1.1 s flight.
    driver().advance(1.2);
    EXPECT_NEAR(worldOf(driver().findNode("btn_home")).x, editorWorld.x, 1e-3f);
}

// The boundary is tried on both sides: 320 still counts as left, 321 as right. In the two parent
// cases the local x alone would pick the wrong edge: 300 + 100 = 400 is right, -300 + 500 = 200 is
// left. The labels become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Positions, FlyInSide,
                         ::testing::Values(SideCase{"LeftHalf", 0, 100, -60},
                                           SideCase{"ExactlyHalfIsLeft", 0, 320, -60},
                                           SideCase{"JustRightOfHalf", 0, 321, 700},
                                           SideCase{"ParentMovesItRight", 300, 100, 700},
                                           SideCase{"ParentMovesItLeft", -300, 500, -60}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FlyIn, MoreButtonAnywhereInTheRunningSceneIsHiddenAtScaleZero) {
    // The sprite hangs under a holder beside the screen, not inside it, and the screen's own scene
    // file has no btn_more. A search limited to the screen's children would miss it.
    Scene* scene = Scene::create();
    Sprite* stray = Sprite::create("ui/btn_more.png");
    stray->setName("btn_more");
    Node* holder = Node::create();
    holder->addChild(stray);
    scene->addChild(RecordingScreen::create(writeScene("plain.csb", sceneSource({button("btn_ok", 320, 480)}))));
    scene->addChild(holder);
    director().runWithScene(scene);
    driver().step();

    EXPECT_FALSE(stray->isVisible());
    EXPECT_FLOAT_EQ(stray->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(stray->getScaleY(), 0.0f);
}

// --- next button and its light ---------------------------------------------------------------------------------------

// Scale of the next button `t` seconds after the entrance, editor scale `s`: wait 2.0 s, then (exponential ease-out
// over the pair) up to s + 0.1 in 0.65 s and back in 0.5 s; forever.
float pulseAt(double t, float s) {
    // One round lasts 2.0 + 0.65 + 0.5 = 3.15 s.
    double round = std::fmod(t, 3.15);
    if (round < 2.0) return s;
    // The easing bends the clock of both legs together, so the peak comes early: the eased time
    // reaches 0.65 only about 0.14 s into the 1.15 s, and the way back takes the rest.
    float eased = exponentialOut(static_cast<float>((round - 2.0) / 1.15)) * 1.15f;
    if (eased < 0.65f) return s + 0.1f * eased / 0.65f;
    return s + 0.1f - 0.1f * (eased - 0.65f) / 0.5f;
}

TEST_F(FlyIn, NextButtonPulsesForeverAndItsLightSpinsAtNinetyDegreesASecond) {
    json next = button("btn_next", 560, 100, "ui/btn_next.png");
    next["scale"] = 0.8;
    next["rotation"] = 20;
    json light = sprite("btn_next_light", 560, 100, "ui/btn_next_light.png");
    light["rotation"] = 30;
    showScreen(writeScene("next.csb", sceneSource({light, next})));
    Node* nextButton = driver().findNode("btn_next");
    Node* lightSprite = driver().findNode("btn_next_light");
    // The editor rotation of 20 is dropped for the button, while the light below keeps its 30 as
    // the starting angle.
    EXPECT_FLOAT_EQ(nextButton->getRotation(), 0.0f);

    double start = driver().now();
    float highest = 0;
    // 390 frames cover two full rounds (6.3 s) and the start of a third, so a pulse that runs only
    // once is caught.
    for (int frame = 1; frame <= static_cast<int>(6.5 * 60); ++frame) {
        driver().step();
        double t = driver().now() - start;
        ASSERT_NEAR(nextButton->getScaleX(), pulseAt(t, 0.8f), 2e-3) << "at " << t;
        ASSERT_FLOAT_EQ(nextButton->getScaleX(), nextButton->getScaleY()) << "at " << t;
        highest = std::max(highest, nextButton->getScaleX());
        // Turned by 90 degrees a second, compared on the circle.
        double off = std::fmod(lightSprite->getRotation() - 30.0 - 90.0 * t + 3600.0 + 180.0, 360.0) - 180.0;
        // The sum above brings any difference into -180 to 180. If the engine wrapped its angle
        // and the raw difference were -360, adding 3780 gives 3420, the remainder is 180, and off
        // is 0.
        ASSERT_NEAR(off, 0.0, 0.05) << "at " << t;
    }
    EXPECT_NEAR(highest, 0.9f, 5e-3); // the sharp peak falls between frames
}

// A screen covered by a pushed one and uncovered again enters again: it must come back to its editor placement.
class Uncovered : public FlyIn {
protected:
    // The covering scene holds a screen of its own with no children. A failed ASSERT in here
    // leaves only this helper, so the calling test would carry on.
    void coverAndUncover(RecordingScreen* screen, double coveredFor) {
        Scene* top = Scene::create();
        top->addChild(RecordingScreen::create(writeScene("top.csb", sceneSource(json::array()))));
        director().pushScene(top);
        driver().advance(coveredFor);
        director().popScene();
        driver().step();
        ASSERT_EQ(driver().runningScreen(), screen);
    }
};

TEST_F(Uncovered, MidPulseTheNextButtonKeepsPulsingAroundItsEditorScale) {
    json next = button("btn_next", 560, 100, "ui/btn_next.png");
    next["scale"] = 0.8;
    RecordingScreen* screen = showScreen(writeScene("next.csb", sceneSource({next})));
    Node* nextButton = driver().findNode("btn_next");
    driver().advance(2.15); // near the top of the first pulse
    // The peak falls at about 2.14 s, so at 2.15 s the scale should be near 0.893. This proves the
    // cover really comes in mid-pulse.
    ASSERT_GT(nextButton->getScaleX(), 0.88f);

    coverAndUncover(screen, 0.5);

    float lowest = 10, highest = 0;
    // 3.3 s is longer than one 3.15 s round, so both extremes are seen wherever the round starts.
    // Had the second entrance taken the current 0.893 as its base, they would be about 0.893 and
    // 0.993 instead of 0.8 and 0.9.
    for (int frame = 0; frame < static_cast<int>(3.3 * 60); ++frame) {
        driver().step();
        lowest = std::min(lowest, nextButton->getScaleX());
        highest = std::max(highest, nextButton->getScaleX());
    }
    EXPECT_NEAR(lowest, 0.8f, 1e-3f);
    EXPECT_NEAR(highest, 0.9f, 5e-3f);
}

TEST_F(Uncovered, MidFlightTheHomeButtonStillLandsOnItsEditorPosition) {
    RecordingScreen* screen =
        showScreen(writeScene("home.csb", sceneSource({button("btn_home", 100, 850, "ui/btn_home.png")})));
    driver().advance(0.5); // halfway in
    // Makes sure the button is still away from its goal; otherwise the test would pass without an
    // interrupted flight.
    ASSERT_GT(std::abs(driver().findNode("btn_home")->getPositionX() - 100), 1.0f);

    coverAndUncover(screen, 0.3);
    driver().advance(1.5);

    EXPECT_NEAR(driver().findNode("btn_home")->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(driver().findNode("btn_home")->getPositionY(), 850, 1e-3f);
}

TEST_F(FlyIn, ScreenWithoutTheCommonButtonsEntersQuietlyWithNothingToAnimate) {
    LogCapture logs(LogLevel::Warning);
    RecordingScreen* screen = showScreen(writeScene("bare.csb", sceneSource({sprite("picture", 320, 480, "ui/btn_ok.png"),
                                                                             button("btn_other", 320, 200)})));
    // Outlasts the 2.0 s wait of the next button's pulse, so a late effect would show up as well.
    driver().advance(3.0);
    EXPECT_EQ(driver().runningScreen(), screen);
    EXPECT_EQ(logs.count(LogLevel::Warning), 0u) << logs.text();
    std::size_t running = 0;
    // A std::function rather than auto, because the lambda calls itself by name to walk the whole
    // tree.
    std::function<void(Node*)> countActions = [&](Node* n) {
        running += n->getNumberOfRunningActions();
        for (Node* c : n->getChildren()) countActions(c);
    };
    countActions(screen->getStudioLayer());
    EXPECT_EQ(running, 0u);
    EXPECT_TRUE(driver().isShown("btn_other")); // only the listed buttons are hidden for their fly-in
}

// --- the finger ----------------------------------------------------------------------------------------------------

TEST_F(FlyIn, FingerIsAHiddenHandInFrontAndStopPromptPutsItBack) {
    RecordingScreen* screen = showScreen(writeScene("bare.csb", sceneSource(json::array())));
    Node* finger = screen->getFinger();
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getParent(), screen);
    EXPECT_EQ(finger->getLocalZOrder(), 300);
    EXPECT_FALSE(finger->isVisible());

    // Everything stopPrompt has to restore is disturbed first. The action repeats forever, so it
    // can only be gone afterwards if it was stopped.
    finger->setVisible(true);
    finger->setOpacity(40);
    finger->setRotation(25);
    finger->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    screen->stopPrompt();

    EXPECT_FALSE(finger->isVisible());
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_FLOAT_EQ(finger->getRotation(), 0.0f);
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);
}

} // namespace
