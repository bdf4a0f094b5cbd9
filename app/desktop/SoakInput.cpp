/*
 * Builds single player moves, plays them on the headless driver and writes them as input-script
 * lines. The builders do all the rounding, so play and scriptLine read the same settled values and
 * the written line matches the move that ran. Fields a kind does not use keep their defaults. A
 * struct filled by hand skips the rounding and the frame minimums.
 */
#include "SoakInput.h"

#include "engine/base/CheckedNumber.h"
#include "engine/testing/HeadlessDriver.h"

#include <cmath>

using namespace engine;

namespace {
// Halves go away from zero: 319.5 becomes 320 and -0.5 becomes -1.
Vec2 whole(Vec2 p) { return {std::round(p.x), std::round(p.y)}; }
double hundredths(double g) { return std::round(g * 100) / 100; }
// A whole number of frames as the seconds a script line takes: the shortest decimal that reads back as the same
// double, which the script rounds back to the same frames.
std::string seconds(int frames) { return numberText(frames * HeadlessDriver::kStep); }
std::string point(Vec2 p) { return numberText(p.x) + " " + numberText(p.y); }
} // namespace

SoakInput SoakInput::wait(int frames) {
    SoakInput in;
    // A negative count becomes a wait of no frames.
    in.frames = std::max(0, frames);
    return in;
}

SoakInput SoakInput::tap(Vec2 at) {
    SoakInput in;
    in.kind = Kind::Tap;
    in.from = whole(at);
    return in;
}

SoakInput SoakInput::drag(Vec2 from, Vec2 to, int frames) {
    SoakInput in;
    in.kind = Kind::Drag;
    in.from = whole(from);
    in.to = whole(to);
    // At least one frame, so that a move lies between the press and the release.
    in.frames = std::max(1, frames);
    return in;
}

SoakInput SoakInput::hold(Vec2 at, int frames) {
    SoakInput in;
    in.kind = Kind::Hold;
    in.from = whole(at);
    in.frames = std::max(1, frames);
    return in;
}

SoakInput SoakInput::back() {
    SoakInput in;
    in.kind = Kind::Back;
    return in;
}

SoakInput SoakInput::tilt(double x, double y, double z) {
    SoakInput in;
    in.kind = Kind::Tilt;
    in.tiltX = hundredths(x);
    in.tiltY = hundredths(y);
    in.tiltZ = hundredths(z);
    return in;
}

SoakInput SoakInput::background() {
    SoakInput in;
    in.kind = Kind::Background;
    return in;
}

SoakInput SoakInput::foreground() {
    SoakInput in;
    in.kind = Kind::Foreground;
    return in;
}

// The same calls as InputScript::run makes for the line.
int SoakInput::play(HeadlessDriver& driver) const {
    switch (kind) {
    case Kind::Wait:
        driver.advance(frames * HeadlessDriver::kStep);
        return 0;
    case Kind::Tap:
        driver.tap(from);
        return 2;
    case Kind::Drag:
        driver.drag({from, to}, frames * HeadlessDriver::kStep);
        // One press, `frames` moves and one release: a drag of 18 frames counts 20.
        return 2 + frames;
    case Kind::Hold:
        driver.touchDown(from);
        driver.advance(frames * HeadlessDriver::kStep);
        // Released at the very point of the press; the step after it comes on top of the pressed
        // frames.
        driver.touchUp(from);
        driver.step();
        return 2;
    case Kind::Back:
        driver.backKey();
        driver.step();
        return 2;
    case Kind::Tilt:
        driver.tilt({tiltX, tiltY, tiltZ, 0});
        driver.step();
        return 1;
    case Kind::Background:
        driver.enterBackground();
        driver.step();
        return 1;
    case Kind::Foreground:
        driver.enterForeground();
        driver.step();
        return 1;
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return 0;
}

std::string SoakInput::scriptLine() const {
    switch (kind) {
    case Kind::Wait: return "wait " + seconds(frames);
    case Kind::Tap: return "tap " + point(from);
    // At 60 steps a second, 30 frames from 100.4 200 to 300 200 read "drag 100 200 300 200 0.5".
    case Kind::Drag: return "drag " + point(from) + " " + point(to) + " " + seconds(frames);
    case Kind::Hold: return "hold " + point(from) + " " + seconds(frames);
    case Kind::Back: return "back";
    case Kind::Tilt: return "tilt " + numberText(tiltX) + " " + numberText(tiltY) + " " + numberText(tiltZ);
    case Kind::Background: return "background";
    case Kind::Foreground: return "foreground";
    }
    return "";
}
