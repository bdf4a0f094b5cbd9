#pragma once
#include "engine/platform/GLView.h"

#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

// A desktop window with an OpenGL ES 2 context (SDL2, GLX/EGL). The window can be resized and keeps the aspect it was
// opened with; F11 or Alt+Enter toggles full screen, where the frame keeps that aspect between bars. Input: the
// left mouse button and the first finger on a touch screen are touch 0 (frame pixels, origin top left; the mouse
// clicks SDL makes from fingers are dropped), Escape is the back key, arrow keys tilt the device while held
// (arrowKeyTilt; flat again when released), hiding or minimising the window or leaving its focus sends the game to
// the background (a touch held then is cancelled), coming back brings it back, closing it quits. Nothing of the
// window is stored.
class SdlView final : public GLView {
public:
    // Null and a log line when there is no display or the GL ES context cannot be made. Autoreleased.
    static SdlView* create(Size frameSize, const std::string& title, const GLContextAttrs& attributes = {});

    bool hasGLContext() const override { return true; }
    void makeCurrent() override;
    void swapBuffers() override;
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
    Vec2 windowToFrame(float x, float y) const;
    void pushTilt(std::vector<ViewInput>& input) const;
    void handleFinger(const SDL_Event& event, std::vector<ViewInput>& input);
    // Background while the window is hidden, minimised or without focus: says so when that changes.
    void updateBackground(std::vector<ViewInput>& input);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::uint64_t contextId_ = 0;
    bool videoStarted_ = false;
    float aspect_ = 1;     // width / height, kept on resize
    bool mouseDown_ = false;
    bool fingerDown_ = false; // the first finger holds touch 0
    std::int64_t finger_ = 0; // which finger that is
    Vec2 lastTouch_;          // where touch 0 was last (frame pixels)
    bool fullScreen_ = false;
    bool minimised_ = false; // hidden or minimised
    bool unfocused_ = false;
    bool inBackground_ = false;
    bool closeRequested_ = false;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    std::string gpu_;
};

} // namespace engine
