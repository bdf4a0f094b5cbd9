/*
 * Turns browser events into ViewInput records appended to the caller's list, which is never
 * cleared here. Finger and mouse share a single touch: whichever goes down first blocks the other
 * until it is released or cancelled. Points pass through toFrame, so setGeometry has to run before
 * them and again when the canvas changes. Keys become focus keys, the back key or a tilt reading,
 * tried in that order.
 */
#include "engine/platform/BrowserInput.h"

#include "engine/platform/ArrowKeyTilt.h"

#include <cmath>

namespace engine {

namespace {
constexpr double kStandardGravity = 9.80665;
} // namespace

void BrowserInput::setGeometry(Size cssSize, Size surfacePixels, Vec2 frameTopLeft) {
    cssSize_ = cssSize;
    surface_ = surfacePixels;
    frameTopLeft_ = frameTopLeft;
}

// With a canvas 400 CSS pixels wide, a buffer of 800 and the frame starting at 100, x = 150 gives
// 150 * 2 - 100 = 200. Nothing is clamped: a point on the left bar comes out negative.
Vec2 BrowserInput::toFrame(float x, float y) const {
    // CSS pixels to drawing-buffer pixels (devicePixelRatio of them each), then past the bars.
    const float sx = cssSize_.width > 0 ? surface_.width / cssSize_.width : 1.0f;
    // A zero height would divide by zero, so the scale falls back to 1.
    const float sy = cssSize_.height > 0 ? surface_.height / cssSize_.height : 1.0f;
    return {x * sx - frameTopLeft_.x, y * sy - frameTopLeft_.y};
}

void BrowserInput::touches(Phase phase, const std::vector<Point>& changed, std::vector<ViewInput>& out) {
    for (const Point& p : changed) {
        ViewInput touch{ViewInput::Kind::TouchMoved};
        switch (phase) {
        case Phase::Began:
            // Tested per point, so when two fingers land in one event the first in the list wins
            // and the second is skipped.
            if (fingerDown_ || mouseDown_) continue;
            fingerDown_ = true;
            finger_ = p.id;
            touch.kind = ViewInput::Kind::TouchBegan;
            break;
        case Phase::Moved:
            // Other fingers may share the event, so skip this point and keep looking for the held
            // one.
            if (!fingerDown_ || p.id != finger_) continue;
            break;
        case Phase::Ended:
        case Phase::Cancelled:
            if (!fingerDown_ || p.id != finger_) continue;
            fingerDown_ = false;
            touch.kind = phase == Phase::Ended ? ViewInput::Kind::TouchEnded : ViewInput::Kind::TouchCancelled;
            break;
        }
        touch.framePoint = toFrame(p.x, p.y);
        // Remembered because cancelHeldTouch gets no coordinates of its own.
        lastTouch_ = touch.framePoint;
        out.push_back(touch);
    }
}

void BrowserInput::mouse(Phase phase, int button, float x, float y, std::vector<ViewInput>& out) {
    // Another button's press or release must not start or end the touch; for moves the button
    // value is ignored.
    if (phase != Phase::Moved && button != 0) return;
    ViewInput touch{ViewInput::Kind::TouchMoved};
    switch (phase) {
    case Phase::Began:
        if (mouseDown_ || fingerDown_) return;
        mouseDown_ = true;
        touch.kind = ViewInput::Kind::TouchBegan;
        break;
    case Phase::Moved:
        if (!mouseDown_) return;
        break;
    case Phase::Ended:
    case Phase::Cancelled:
        if (!mouseDown_) return; // a release without a press (pressed outside the page)
        mouseDown_ = false;
        touch.kind = phase == Phase::Ended ? ViewInput::Kind::TouchEnded : ViewInput::Kind::TouchCancelled;
        break;
    }
    touch.framePoint = toFrame(x, y);
    lastTouch_ = touch.framePoint;
    out.push_back(touch);
}

namespace {
KeyCode focusKeyFor(std::string_view name, BrowserInput::Modifiers modifiers) {
    if (modifiers.command) return KeyCode::None;
    if (name == "Enter") return KeyCode::Enter;
    if (name == " " || name == "Spacebar") return KeyCode::Space;
    if (name == "Tab") return modifiers.shift ? KeyCode::BackTab : KeyCode::Tab;
    return KeyCode::None;
}
} // namespace

void BrowserInput::key(std::string_view name, bool pressed, bool repeat, std::vector<ViewInput>& out,
                       Modifiers modifiers) {
    if (KeyCode focusKey = focusKeyFor(name, modifiers); focusKey != KeyCode::None) {
        // Tab repeats pass, so holding it keeps walking the focus.
        if (pressed && repeat && focusKey != KeyCode::Tab && focusKey != KeyCode::BackTab) return;
        ViewInput focus{pressed ? ViewInput::Kind::KeyPressed : ViewInput::Kind::KeyReleased};
        focus.key = focusKey;
        out.push_back(focus);
        return;
    }
    if (name == "Escape" || name == "GoBack" || name == "BrowserBack") {
        if (repeat) return;
        ViewInput back{pressed ? ViewInput::Kind::KeyPressed : ViewInput::Kind::KeyReleased};
        back.key = KeyCode::Back;
        out.push_back(back);
        return;
    }
    bool* held = name == "ArrowLeft"    ? &left_
                 : name == "ArrowRight" ? &right_
                 : name == "ArrowUp"    ? &up_
                 : name == "ArrowDown"  ? &down_
                                        : nullptr;
    // Auto-repeat leaves the flag as it was and ends here, so a reading goes out only when an
    // arrow changes state. All four flags feed it: left alone gives x = -0.8, z = -0.6; adding
    // right brings x back to 0 and z to -1.
    if (!held || *held == pressed) return;
    *held = pressed;
    ViewInput tilt{ViewInput::Kind::Acceleration};
    tilt.acceleration = arrowKeyTilt(left_, right_, up_, down_);
    out.push_back(tilt);
}

Acceleration BrowserInput::fromDeviceMotion(double x, double y, double z, double timestamp) {
    Acceleration reading;
    reading.x = -x / kStandardGravity;
    reading.y = -y / kStandardGravity;
    reading.z = -z / kStandardGravity;
    reading.timestamp = timestamp;
    return reading;
}

void BrowserInput::motion(double x, double y, double z, double timestamp, std::vector<ViewInput>& out) {
    // A browser without the sensor sends events with no values (null, read as NaN or 0 0 0).
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || (x == 0 && y == 0 && z == 0)) return;
    // Set only once real values arrive, and it stays set.
    motionSensor_ = true;
    ViewInput reading{ViewInput::Kind::Acceleration};
    reading.acceleration = fromDeviceMotion(x, y, z, timestamp);
    out.push_back(reading);
}

void BrowserInput::cancelHeldTouch(std::vector<ViewInput>& out) {
    if (!mouseDown_ && !fingerDown_) return;
    ViewInput cancel{ViewInput::Kind::TouchCancelled};
    cancel.framePoint = lastTouch_;
    out.push_back(cancel);
    // With the flags down, later moves or the release of the same finger or button are ignored
    // until a new press.
    mouseDown_ = fingerDown_ = false;
}

void BrowserInput::visibility(bool hidden, std::vector<ViewInput>& out) {
    // Repeated reports of one state are dropped; the page counts as shown at the start.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // The cancel goes out ahead of EnterBackground, so the touch is over before the app is told it
    // is hidden.
    if (hidden) cancelHeldTouch(out);
    out.emplace_back(hidden ? ViewInput::Kind::EnterBackground : ViewInput::Kind::EnterForeground);
}

} // namespace engine
