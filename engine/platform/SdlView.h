#pragma once
#include "engine/platform/GLView.h"
#include "engine/platform/WindowPlacement.h"

#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

// A desktop window with an OpenGL ES 2 context (SDL2, GLX/EGL). It opens at the largest size of the asked aspect that
// fits the display's usable area with the window's borders and title bar, inside that area; it can be resized and
// keeps that aspect. The game's frame keeps a portrait shape (PortraitFrame) of that aspect, between bars where the
// window is wider; F11 or Alt+Enter toggles full screen, where the frame keeps its shape between bars. Input: the
// left mouse button and the first finger on a touch screen are touch 0 (frame pixels, origin top left; the mouse
// clicks SDL makes from fingers are dropped), Escape is the back key, arrow keys tilt the device while held
// (arrowKeyTilt; flat again when released). Hiding or minimising the window sends the game to the background and
// showing it again brings it back (once it has the focus); losing the focus while shown is FocusLost and getting it
// back FocusGained (a touch held as either goes is cancelled); the window system asking for the picture again is
// Redraw; closing it quits. Nothing of the window is stored.
class SdlView final : public GLView {
public:
    // A window of frameSize's aspect fitted to the display (above). Null and a log line when there is no display or
    // the GL ES context cannot be made. Autoreleased.
    static SdlView* create(Size frameSize, const std::string& title, const GLContextAttrs& attributes = {});
    // The window's icon from RGBA pixels, rows from the top; false and a log line when SDL refuses it.
    bool setIcon(int width, int height, const std::uint8_t* rgba);

    bool hasGLContext() const override { return true; }
    void makeCurrent() override;
    void swapBuffers() override;
    // From the driver's buffer age; 0 (every frame drawn whole, said once in the log) where it tells none.
    int keptFrameAge() override;
    bool windowShouldClose() const override { return closeRequested_; }
    void end() override;
    std::string describe() const override;

    // Resizes the window to the nearest size of its aspect (the frame follows).
    void resizeWindow(int width, int height);
    // Whether a swap waits for the display's refresh (on when the window opens). False when the driver refuses.
    bool setVsync(bool on);
    // Full screen on the window's display (the frame keeps its aspect between bars), or back to the window.
    void setFullScreen(bool on);
    bool isFullScreen() const { return fullScreen_; }
    // Shows the window in front of the others, restored when it was minimised or hidden (another start of the game
    // asked for it).
    void bringForward();
    SDL_Window* getWindow() const { return window_; }

protected:
    void collectPlatformInput(std::vector<ViewInput>& input) override;

private:
    SdlView() = default;
    ~SdlView() override;
    bool init(Size frameSize, const std::string& title, const GLContextAttrs& attributes);
    // The window made again with GL ES through EGL, after GLX refused the context; false when that was EGL already.
    bool reopenOverEgl();
    void handle(const SDL_Event& event, std::vector<ViewInput>& input);
    void onWindowResized();
    bool saidNoBufferAge_ = false;
    // The largest window of its aspect in the usable area of its display, borders and title bar included.
    void fitToDisplay(const WindowBorders& borders);
    // Fitted again, once, when the window manager has said how large its borders are.
    void fitToKnownBorders();
    Vec2 windowToFrame(float x, float y) const;
    void pushTilt(std::vector<ViewInput>& input) const;
    void handleFinger(const SDL_Event& event, std::vector<ViewInput>& input);
    // Says when the window's presence changes (shown with focus, shown without it, hidden or minimised).
    void updatePresence(std::vector<ViewInput>& input);
    void cancelHeldTouch(std::vector<ViewInput>& input);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::uint64_t contextId_ = 0;
    bool videoStarted_ = false;
    float aspect_ = 1;      // the window's width / height, kept on resize
    float frameAspect_ = 1; // the game's frame's: the window's, brought into the portrait range
    bool mouseDown_ = false;
    bool fingerDown_ = false; // the first finger holds touch 0
    std::int64_t finger_ = 0; // which finger that is
    Vec2 lastTouch_;          // where touch 0 was last (frame pixels)
    bool fullScreen_ = false;
    bool bordersKnown_ = false;
    bool minimised_ = false; // hidden or minimised
    bool unfocused_ = false;
    enum class Presence { Active, Unfocused, Background };
    Presence presence_ = Presence::Active;
    bool returnPending_ = false; // was in the background and has not come back (shown, but without focus so far)
    bool closeRequested_ = false;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    std::string gpu_;
};

} // namespace engine
