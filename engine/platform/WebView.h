#pragma once
#include "engine/platform/BrowserInput.h"
#include "engine/platform/GLView.h"

#include <string>
#include <vector>

namespace engine {

// The browser build's view: a WebGL 1 context on the page's canvas ("#canvas"). Made to follow the page, the
// canvas's drawing buffer is its CSS size times devicePixelRatio, the frame fills it in portrait shapes and keeps a
// portrait shape between bars otherwise (PortraitFrame), and the page's touches, mouse, keys, motion sensor
// and visibility are the game's input (BrowserInput). Made with a fixed frame, the buffer has that size, and only
// queued input reaches the game (the in-page tour) and the density is the desktop's. A lost WebGL context is a
// drawing failure.
class WebView final : public GLView {
public:
    // Null and a log line when no WebGL context can be made. Autoreleased.
    static WebView* createFollowingPage();
    // A drawing buffer of the surface's size, all of it the frame or with portraitFrame the game's portrait frame.
    static WebView* createFixed(Size surface, bool portraitFrame = false);

    bool hasGLContext() const override { return context_ != 0; }
    void makeCurrent() override;
    // The page's canvas lets the browser clear what it showed (faster to show): a frame that changed is drawn whole
    // there. The fixed view keeps its drawing buffer, and with it the last frame.
    int keptFrameAge() override { return followPage_ ? 0 : 1; }
    std::string describe() const override;
    float getDensity() const override;
    // From the first reading with values on: a phone's or a tablet's browser, once it lets the page have them.
    bool hasMotionSensor() const override { return browser_.hasMotionSensor(); }

protected:
    void collectPlatformInput(std::vector<ViewInput>& input) override;

private:
    WebView() = default;
    ~WebView() override;
    bool init(bool followPage, Size frameSize, bool portraitFrame = false);
    void listen();
    // Sizes the drawing buffer and the frame after the page's layout (or devicePixelRatio) changed.
    void fitToPage();

    int context_ = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::uint64_t contextId_ = 0;
    bool followPage_ = false;
    bool layoutChanged_ = false;
    BrowserInput browser_;
    std::vector<ViewInput> pending_; // what the page's callbacks delivered since the last frame
    std::string gpu_;
    friend struct WebViewCallbacks;
};

} // namespace engine
