#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/platform/PortraitFrame.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };

// Frame-buffer attributes asked for before a view exists. No depth or stencil buffer by default: the renderer clips
// through an off-screen stencil frame of its own, and a screen with colour alone draws fastest (see StencilFrame).
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 0, stencilBits = 0, multisamplingCount = 0;
};

// Input a view collects from its platform, delivered to the director once per frame. The game's life cycle: the
// background is the window hidden or minimised (the page hidden), and coming back from it is EnterForeground; a
// window still shown that lost the keyboard focus is FocusLost, FocusGained when it has it again. Redraw: the window
// system lost the window's picture (uncovered, reparented) and asks for it again, also while the game is paused.
struct ViewInput {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased, Acceleration,
                      EnterBackground, EnterForeground, FocusLost, FocusGained, Redraw, Quit };
    explicit ViewInput(Kind k) : kind(k) {}
    Kind kind;
    int touchId = 0;
    Vec2 framePoint;   // pixels, origin top left (as platforms report)
    KeyCode key = KeyCode::None;
    Acceleration acceleration;
};

// What the game draws into: a frame of device pixels and a design resolution mapped onto it.
class GLView : public Ref {
public:
    // The size of the frame in device pixels.
    Size getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(Size size);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The part of the design area that shows on the frame, in design units.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The rectangle of the frame (pixels, origin lower left) the design area is drawn into.
    Rect getViewportRect() const { return viewport_; }
    // Frame pixels (origin top left) to design units (origin lower left).
    Vec2 frameToDesign(Vec2 framePoint) const;
    // Where the frame lies on the surface the view draws on (pixels, origin lower left), and the surface's size: the
    // frame fills its surface, except in a full-screen window, which keeps the device's aspect between bars.
    Vec2 getFrameOrigin() const { return frameOrigin_; }
    Size getSurfaceSize() const { return surfaceSize_.isZero() ? frameSize_ : surfaceSize_; }

    // Whether this view draws with OpenGL ES (the null view does not).
    virtual bool hasGLContext() const = 0;
    // Whether frames reach the screen or the frame buffer: a GL view whose context was lost or could not be made
    // current cannot draw, and says why.
    bool canDraw() const { return hasGLContext() && drawingFailure_.empty(); }
    const std::string& drawingFailure() const { return drawingFailure_; }
    virtual void makeCurrent() {}
    virtual void swapBuffers() {}
    // How many frames ago the picture now in the buffer being drawn was presented: 1 when it holds the last frame
    // (a frame buffer of its own), 2 for the one before (double buffering), 0 when its content is undefined (then
    // every frame is drawn whole).
    virtual int keptFrameAge() { return 0; }
    // Input since the last call: what was queued (simulated input) followed by what the platform reported.
    std::vector<ViewInput> pollInput();
    void queueInput(const ViewInput& input) { queued_.push_back(input); }
    virtual bool windowShouldClose() const { return false; }
    virtual void end() {}
    virtual std::string describe() const = 0;
    // Dots per inch of the display; desktop views report a phone-like 320.
    virtual float getDensity() const { return 320.0f; }
    // Whether the device's tilt comes from a motion sensor. The desktop window has none: its arrow keys stand in for
    // one, and a player without a sensor is shown the tap instead of the tilt.
    virtual bool hasMotionSensor() const { return false; }

protected:
    GLView() = default;
    void updateDesignResolution();
    // The surface the frame is drawn on and the frame's lower left corner on it (bars around the frame).
    void setSurface(Size surface, Vec2 frameOrigin) {
        surfaceSize_ = surface;
        frameOrigin_ = frameOrigin;
    }
    // The surface and the frame on it (placed from its top left corner, as PortraitFrame gives it).
    void placeFrame(Size surface, const PortraitFrame& frame);
    // The first failure is logged as an error and kept; the view cannot draw from then on.
    void reportDrawingFailure(const std::string& why);
    // Platform events since the last call (window views override it).
    virtual void collectPlatformInput(std::vector<ViewInput>&) {}
    std::vector<ViewInput> queued_;

    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_;
    Size surfaceSize_; // zero: the frame's own size
    Vec2 frameOrigin_;
    std::string drawingFailure_;
};

// A view with no device behind it (headless runs, tests): what it reports of the device is what the run chooses.
class SimulatedDeviceView : public GLView {
public:
    // Without a sensor unless the run says otherwise, as on a computer.
    bool hasMotionSensor() const override { return motionSensor_; }
    void setMotionSensor(bool present) { motionSensor_ = present; }

protected:
    SimulatedDeviceView() = default;

private:
    bool motionSensor_ = false;
};

// A view without drawing: the engine runs its logic at a given frame size (engine unit tests, logic-only runs).
class NullView final : public SimulatedDeviceView {
public:
    // The frame is the surface, or with portraitFrame the game's portrait frame on it (PortraitFrame::fit).
    static NullView* create(Size surface, bool portraitFrame = false);
    bool hasGLContext() const override { return false; }
    std::string describe() const override { return "null view"; }

private:
    NullView() = default;
};

} // namespace engine
