#pragma once
#include "engine/base/Clock.h"
#include "engine/base/Math.h"
#include "engine/events/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Director;
class GLView;
class Image;
class Node;
class Scene;

// Runs the engine without a window: a fixed frame size, simulated time in fixed steps, and simulated input that
// goes through the same path as a platform's. Same inputs and seed give the same state.
class HeadlessDriver {
public:
    static constexpr double kStep = 1.0 / 60;

    struct Options {
        Size frameSize{640, 960};
        bool rendering = false;  // draw every frame into an off-screen frame buffer
        // frameSize is the picture's; the game's frame on it keeps a portrait shape between bars (PortraitFrame),
        // as in the game's window. Off: the frame is the whole picture, whatever its shape (engine tests).
        bool portraitFrame = false;
        std::uint64_t seed = 1;
    };

    explicit HeadlessDriver(const Options& options);
    HeadlessDriver() : HeadlessDriver(Options{}) {}
    ~HeadlessDriver(); // ends the engine (the director and everything it holds)
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    Director& director() const;
    GLView& view() const;
    // Whether frames are drawn: asked for, and the off-screen view could be made and still draws.
    bool canDraw() const;
    // Seconds of simulated time since the driver started.
    double now() const { return clock_->now(); }

    void step(int frames = 1);
    // Frames step() has run since the driver started (the frame loop runs them in the background too).
    long framesRun() const { return framesRun_; }
    // The most scenes the stack held after any frame so far.
    std::size_t deepestSceneStack() const { return deepestSceneStack_; }
    // Runs whole frames until `seconds` more have passed (rounded to the nearest frame). A negative, NaN or endless
    // time runs nothing and logs an error.
    void advance(double seconds);

    // Input in design units (origin lower left); each is delivered at the start of the next frame.
    void touchDown(Vec2 point, int id = 0);
    void touchMove(Vec2 point, int id = 0);
    void touchUp(Vec2 point, int id = 0);
    void touchCancel(Vec2 point, int id = 0);
    // Down, one frame, up, one frame.
    void tap(Vec2 point);
    // Presses at the first point, moves along the path over `seconds`, releases at the last point (nothing and an
    // error line for a time advance() refuses).
    void drag(const std::vector<Vec2>& path, double seconds);
    void backKey(); // pressed and released
    void key(KeyCode key, bool pressed);
    void tilt(const Acceleration& reading);
    // Whether the simulated device has a motion sensor (none at the start, as on a computer); a test switches it on
    // before a screen asks, or later, as a browser's first reading arrives after the page started.
    void setMotionSensor(bool present);
    void enterBackground();
    void enterForeground();
    // The window loses the keyboard focus while it stays on screen, and gets it back.
    void loseFocus();
    void gainFocus();

    // Searches the running scene (and a transition's incoming scene). These ask the director alone, so a page or a
    // window run can ask them too, without a driver.
    static Node* findNode(const std::string& name);
    static Vec2 worldPosition(const std::string& name);
    // A point a script names by a node: "NODE", the node's world position, or "NODE@X,Y", the point (X, Y) of the
    // node's own space (from the lower left of its content, in its own units, so it moves, scales and turns with the
    // node) in the world. Nothing when no node of that name is on screen (or the numbers are not two numbers).
    static std::optional<Vec2> nodePoint(const std::string& word);
    // The node's name in such a word (all of it for "NODE").
    static std::string nodeNameOf(const std::string& word);
    // Visible on screen: the node and all its ancestors are visible.
    static bool isShown(const std::string& name);
    // The class name of the running screen: the first child of the running scene.
    static std::string runningScreenName();
    static Node* runningScreen();

    static std::string className(const Node& node);

    // Called after every frame that step() runs (the desktop program records screen changes and video with it).
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
    const std::function<void()>& frameObserver() const { return frameObserver_; }

    // The last frame drawn (rendering drivers only; null and a log line otherwise). Autoreleased.
    Image* captureFrame() const;
    // captureFrame saved to a PNG (or .jpg) file through a temporary file renamed into place.
    bool screenshot(const std::string& fullPath) const;

private:
    // The whole frames that make up `seconds`; nothing and an error line when they are no count of frames.
    static std::optional<int> framesFor(double seconds);
    Vec2 designToFrame(Vec2 designPoint) const;
    void queueTouch(int kind, Vec2 point, int id);

    std::shared_ptr<VirtualClock> clock_;
    std::function<void()> frameObserver_;
    GLView* view_ = nullptr;
    long framesRun_ = 0;
    std::size_t deepestSceneStack_ = 0;
};

} // namespace engine
