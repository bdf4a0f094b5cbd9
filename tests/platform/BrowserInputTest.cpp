// The browser's touches, mouse, keys, motion sensor and page visibility as the game receives them.
#include "engine/platform/BrowserInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;
using Phase = BrowserInput::Phase;
using Kind = ViewInput::Kind;

namespace {

// A 360 x 640 CSS canvas at devicePixelRatio 3 with no bars.
BrowserInput phone() {
    BrowserInput input;
    input.setGeometry({360, 640}, {1080, 1920}, {0, 0});
    return input;
}

TEST(BrowserInput, TheFirstFingerIsTouchZeroAndOthersAreIgnored) {
    BrowserInput input = phone();
    std::vector<ViewInput> out;
    input.touches(Phase::Began, {{7, 10, 20}}, out);
    input.touches(Phase::Began, {{8, 100, 200}}, out);  // a second finger
    input.touches(Phase::Moved, {{8, 110, 210}, {7, 12, 22}}, out);
    input.touches(Phase::Ended, {{8, 110, 210}}, out);
    input.touches(Phase::Ended, {{7, 12, 22}}, out);
    input.touches(Phase::Began, {{8, 50, 60}}, out); // once the first is up, another finger may lead
    input.touches(Phase::Cancelled, {{8, 50, 60}}, out);
    const std::vector<std::pair<Kind, Vec2>> expected = {
        {Kind::TouchBegan, {30, 60}}, {Kind::TouchMoved, {36, 66}}, {Kind::TouchEnded, {36, 66}},
        {Kind::TouchBegan, {150, 180}}, {Kind::TouchCancelled, {150, 180}}};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].kind, expected[i].first) << i;
        EXPECT_EQ(out[i].touchId, 0) << i;
        EXPECT_FLOAT_EQ(out[i].framePoint.x, expected[i].second.x) << i;
        EXPECT_FLOAT_EQ(out[i].framePoint.y, expected[i].second.y) << i;
    }
}

TEST(BrowserInput, TheMouseAndAFingerNeverHoldTouchZeroAtOnce) {
    BrowserInput input;
    input.setGeometry({400, 300}, {800, 600}, {200, 0}); // bars of 200 pixels left and right
    std::vector<ViewInput> out;
    input.mouse(Phase::Moved, 0, 150, 100, out);   // moving without a press
    input.mouse(Phase::Ended, 0, 150, 100, out);   // a release of a press made outside the page
    input.mouse(Phase::Began, 2, 150, 100, out);   // the right button
    input.mouse(Phase::Began, 0, 150, 100, out);
    input.touches(Phase::Began, {{1, 10, 10}}, out); // a finger while the mouse holds the touch
    input.mouse(Phase::Moved, 0, 160, 110, out);
    input.mouse(Phase::Ended, 0, 160, 110, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Kind::TouchBegan);
    EXPECT_FLOAT_EQ(out[0].framePoint.x, 100); // 150 CSS px = 300 pixels, 200 of them bar
    EXPECT_FLOAT_EQ(out[0].framePoint.y, 200);
    EXPECT_EQ(out[1].kind, Kind::TouchMoved);
    EXPECT_EQ(out[2].kind, Kind::TouchEnded);
}

TEST(BrowserInput, KeysAreTheBackKeyAndTilts) {
    BrowserInput input = phone();
    std::vector<ViewInput> out;
    input.key("Escape", true, false, out);
    input.key("Escape", true, true, out); // held: repeats say nothing
    input.key("Escape", false, false, out);
    input.key("ArrowRight", true, false, out);
    input.key("ArrowRight", true, true, out);
    input.key("ArrowRight", false, false, out);
    input.key("a", true, false, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, Kind::KeyPressed);
    EXPECT_EQ(out[0].key, KeyCode::Back);
    EXPECT_EQ(out[1].kind, Kind::KeyReleased);
    EXPECT_EQ(out[2].kind, Kind::Acceleration);
    EXPECT_GT(out[2].acceleration.x, 0.5);
    EXPECT_EQ(out[3].kind, Kind::Acceleration);
    EXPECT_DOUBLE_EQ(out[3].acceleration.x, 0);
    EXPECT_DOUBLE_EQ(out[3].acceleration.z, -1);
}

TEST(BrowserInput, EnterSpaceAndTabMoveAndPressTheFocusAsOnTheDesktop) {
    using M = BrowserInput::Modifiers;
    struct Case {
        const char* name;
        M modifiers;
        bool repeat;
        KeyCode expected; // None: nothing reaches the game (the browser keeps the key)
    };
    const Case cases[] = {
        {"Enter", {}, false, KeyCode::Enter},
        {" ", {}, false, KeyCode::Space},
        {"Tab", {}, false, KeyCode::Tab},
        {"Tab", {true, false}, false, KeyCode::BackTab},
        {"Tab", {}, true, KeyCode::Tab},        // held Tab keeps moving
        {"Enter", {}, true, KeyCode::None},     // held Enter presses once
        {" ", {}, true, KeyCode::None},
        {"Enter", {false, true}, false, KeyCode::None}, // Alt+Enter, Ctrl+Enter: the browser's
        {"Tab", {true, true}, false, KeyCode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "'" + (c.modifiers.shift ? " shift" : "") +
                     (c.modifiers.command ? " command" : "") + (c.repeat ? " repeat" : ""));
        BrowserInput input = phone();
        std::vector<ViewInput> out;
        input.key(c.name, true, c.repeat, out, c.modifiers);
        if (c.expected == KeyCode::None) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, Kind::KeyPressed);
        EXPECT_EQ(out[0].key, c.expected);
        input.key(c.name, false, false, out, c.modifiers);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[1].kind, Kind::KeyReleased);
        EXPECT_EQ(out[1].key, c.expected);
    }
}

TEST(BrowserInput, MotionReadingsBecomeGravitysPullInG) {
    // Lying flat the browser reports +9.8 m/s^2 out of the screen; lowered on its right side, a negative x.
    const Acceleration flat = BrowserInput::fromDeviceMotion(0, 0, 9.80665, 1.5);
    EXPECT_DOUBLE_EQ(flat.z, -1);
    EXPECT_DOUBLE_EQ(flat.timestamp, 1.5);
    const Acceleration rightDown = BrowserInput::fromDeviceMotion(-7.0, 0, 6.0, 0);
    EXPECT_GT(rightDown.x, 0.7) << "the same sign as the right arrow key's tilt";
    BrowserInput input = phone();
    std::vector<ViewInput> out;
    input.motion(NAN, NAN, NAN, 0, out); // a browser without the sensor
    input.motion(0, 0, 0, 0, out);
    input.key("ArrowRight", true, false, out); // the keys tilt, but they are no sensor
    EXPECT_FALSE(input.hasMotionSensor()) << "empty readings and the arrow keys are no sensor";
    input.motion(0, 9.8, 0.5, 0, out);
    EXPECT_TRUE(input.hasMotionSensor());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[1].acceleration.y, -1, 0.01); // held upright: pulled down the screen
}

TEST(BrowserInput, AHiddenPageIsTheBackgroundAndCancelsAHeldTouch) {
    BrowserInput input = phone();
    std::vector<ViewInput> out;
    input.touches(Phase::Began, {{3, 10, 10}}, out);
    input.visibility(true, out);
    input.visibility(true, out);
    input.touches(Phase::Ended, {{3, 10, 10}}, out); // the finger lifted while away: already cancelled
    input.visibility(false, out);
    const Kind expected[] = {Kind::TouchBegan, Kind::TouchCancelled, Kind::EnterBackground, Kind::EnterForeground};
    ASSERT_EQ(out.size(), std::size(expected));
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].kind, expected[i]) << i;
}

} // namespace
