#pragma once
#include "engine/platform/GLView.h"

#include <string_view>
#include <vector>

namespace engine {

// The browser's input turned into the view's, as the desktop window turns SDL's: the first finger down (while the
// mouse holds none) or the left mouse button is touch 0, other fingers are ignored; Escape is the back key; the
// arrow keys tilt and Enter, Space and Tab move and press the focus as on the desktop; the motion sensor's reading including gravity becomes the accelerometer's; a
// hidden page is the background, a shown one the foreground (a touch held then is cancelled). Points arrive in CSS
// pixels of the canvas and leave as frame pixels (origin top left), past the bars around the frame. Kept apart from
// the browser's calls so that the desktop's tests check it.
class BrowserInput {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Point {
        long id = 0;
        float x = 0, y = 0; // CSS pixels from the canvas's top left corner
    };

    // The canvas's CSS size, its drawing buffer's size in pixels and where the frame lies on it (origin top left).
    void setGeometry(Size cssSize, Size surfacePixels, Vec2 frameTopLeft);

    // The touches of one browser touch event whose state changed.
    void touches(Phase phase, const std::vector<Point>& changed, std::vector<ViewInput>& out);
    // The primary (left) button only; moves count while it is held.
    void mouse(Phase phase, int button, float x, float y, std::vector<ViewInput>& out);
    // The modifier keys held with a key: Shift, and whether any of Ctrl, Alt or Meta is (the browser's keys then).
    struct Modifiers {
        bool shift = false;
        bool command = false;
    };
    // A key by its DOM `key` name ("Escape", "ArrowLeft", ...). Enter, Space (" "), Tab and Shift+Tab move and press
    // the focus among buttons as on the desktop (a held Enter or Space presses once).
    void key(std::string_view name, bool pressed, bool repeat, std::vector<ViewInput>& out, Modifiers modifiers);
    void key(std::string_view name, bool pressed, bool repeat, std::vector<ViewInput>& out) {
        key(name, pressed, repeat, out, Modifiers{});
    }
    // DeviceMotionEvent.accelerationIncludingGravity in m/s^2, axes of the device in its natural orientation.
    void motion(double x, double y, double z, double timestamp, std::vector<ViewInput>& out);
    // Whether a reading with values has come: browsers without the sensor (a computer's) send none or empty ones.
    bool hasMotionSensor() const { return motionSensor_; }
    void visibility(bool hidden, std::vector<ViewInput>& out);

    // The engine's reading (g, gravity's pull: x to the right, y up the screen, z out of it; flat on a table
    // z = -1) for the browser's (which reports the opposite of gravity's pull, in m/s^2).
    static Acceleration fromDeviceMotion(double x, double y, double z, double timestamp);

private:
    Vec2 toFrame(float x, float y) const;
    void cancelHeldTouch(std::vector<ViewInput>& out);

    Size cssSize_{1, 1};
    Size surface_{1, 1};
    Vec2 frameTopLeft_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    long finger_ = 0;
    Vec2 lastTouch_;
    bool hidden_ = false;
    bool motionSensor_ = false;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
};

} // namespace engine
