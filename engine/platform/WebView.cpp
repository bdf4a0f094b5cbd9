/*
 * Draws the game on the page's canvas through WebGL and turns browser events into view input. The
 * browser calls the static handlers between frames; they pass each event through browser_, which
 * appends to pending_, and collectPlatformInput hands that queue over and empties it. A page
 * resize only sets a flag, and the canvas is measured again at the next collection. A view made at
 * a fixed size listens for no page events except the loss of its context. The handlers hold a
 * plain pointer to the view, so the destructor unregisters them before the object goes.
 */
#include "engine/platform/WebView.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

#include <emscripten/html5.h>

#include <cmath>
#include <new>

namespace engine {

namespace {
constexpr const char* kTag = "view";
constexpr const char* kCanvas = "#canvas";
} // namespace

// The page's callbacks, each turned into view input at once and handed over with the next frame.
struct WebViewCallbacks {
    // The data pointer is the `this` given at registration in init and listen, so the cast holds
    // only for callbacks registered there.
    static WebView& view(void* data) { return *static_cast<WebView*>(data); }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* event, void* data) {
        std::vector<BrowserInput::Point> changed;
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& t = event->touches[i];
            // The event lists resting fingers too. With one finger held still and a second put
            // down, numTouches is 2 but only the second is marked changed, so only that one is
            // passed on as Began. Positions are in CSS pixels relative to the canvas.
            if (t.isChanged) changed.push_back({t.identifier, static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
        }
        const BrowserInput::Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? BrowserInput::Phase::Began
                                          : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? BrowserInput::Phase::Moved
                                          : type == EMSCRIPTEN_EVENT_TOUCHEND  ? BrowserInput::Phase::Ended
                                                                               : BrowserInput::Phase::Cancelled;
        view(data).browser_.touches(phase, changed, view(data).pending_);
        return EM_TRUE; // no scrolling, zooming or mouse events made from the finger
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* event, void* data) {
        const BrowserInput::Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? BrowserInput::Phase::Began
                                          : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? BrowserInput::Phase::Moved
                                                                               : BrowserInput::Phase::Ended;
        // Moves and releases are followed on the whole page, so a drag that leaves the canvas still ends; the
        // canvas fills the page, so page and canvas points are the same.
        view(data).browser_.mouse(phase, event->button, static_cast<float>(event->clientX),
                                  static_cast<float>(event->clientY), view(data).pending_);
        // Only a press is consumed, which stops the browser's own response, such as starting a
        // text selection. Moves and releases are heard on the whole window and stay available to
        // the page.
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* event, void* data) {
        // Comparing the queue's length before and after tells whether browser_ took the key. Shift
        // is passed separately, while Ctrl, Alt and Meta are merged into one flag.
        const std::size_t before = view(data).pending_.size();
        view(data).browser_.key(event->key, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat, view(data).pending_,
                                {event->shiftKey != 0, event->ctrlKey || event->altKey || event->metaKey});
        return view(data).pending_.size() != before; // the keys the game takes do nothing else in the page
    }

    static EM_BOOL motion(int, const EmscriptenDeviceMotionEvent* event, void* data) {
        // A device may report motion without the reading that includes gravity; those events are
        // dropped, since the fields read below would carry no measurement.
        if (!(event->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
            return EM_FALSE;
        // emscripten_get_now counts milliseconds, so 2500 is passed on as 2.5 seconds.
        view(data).browser_.motion(event->accelerationIncludingGravityX, event->accelerationIncludingGravityY,
                                   event->accelerationIncludingGravityZ, emscripten_get_now() / 1000.0,
                                   view(data).pending_);
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
        view(data).browser_.visibility(event->hidden, view(data).pending_);
        return EM_FALSE;
    }

    static EM_BOOL resize(int, const EmscriptenUiEvent*, void* data) {
        // Several resize events between two frames cost one measurement, and the surface changes
        // only when input is collected, not at whatever moment the browser reports it.
        view(data).layoutChanged_ = true;
        return EM_FALSE;
    }

    static EM_BOOL contextLost(int, const void*, void* data) {
        view(data).reportDrawingFailure("the browser took the WebGL context away");
        return EM_TRUE;
    }
};

// The empty size is not used: init measures the canvas itself when the view follows the page. The
// nothrow form turns a failed allocation into a null pointer instead of an exception.
WebView* WebView::createFollowingPage() {
    return createInitialised(new (std::nothrow) WebView(), [](WebView& made) { return made.init(true, {}); });
}

WebView* WebView::createFixed(Size surface, bool portraitFrame) {
    return createInitialised(new (std::nothrow) WebView(),
                             [&](WebView& made) { return made.init(false, surface, portraitFrame); });
}

// Returns false only when the context cannot be created; context_ is then not assigned here and no
// callback has been registered. frameSize and portraitFrame matter only for the fixed view.
bool WebView::init(bool followPage, Size frameSize, bool portraitFrame) {
    followPage_ = followPage;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Colour alone, as on the desktop: the renderer clips through a stencil frame of its own.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Kept after it is shown: a picture of the screen read from the page, and the fixed view's read-backs.
    attributes.preserveDrawingBuffer = followPage ? EM_FALSE : EM_TRUE;
    // WebGL 1 is the browser's counterpart of OpenGL ES 2, which the desktop window uses.
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.enableExtensionsByDefault = EM_TRUE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_LOW_POWER;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    // Valid handles are positive; zero or a negative value is an error code, which goes into the
    // log.
    if (context <= 0) {
        log::error(kTag, "no WebGL context on the page's canvas (error " + std::to_string(context) + ")");
        return false;
    }
    context_ = static_cast<int>(context);
    // The context has to be current before glGetString can name the renderer.
    emscripten_webgl_make_context_current(context);
    contextId_ = glcontext::begin();
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    gpu_ = gpu ? gpu : "unknown";
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebViewCallbacks::contextLost);
    if (followPage) {
        listen();
        fitToPage();
    } else {
        const int width = static_cast<int>(frameSize.width), height = static_cast<int>(frameSize.height);
        emscripten_set_canvas_element_size(kCanvas, width, height);
        // Either the frame is fitted as a portrait shape within the surface, or it takes the whole
        // size asked for.
        if (portraitFrame) placeFrame(frameSize, PortraitFrame::fit(frameSize));
        else setFrameSize(frameSize);
    }
    log::info(kTag, "WebGL on " + gpu_ + ", frame " + std::to_string(static_cast<int>(frameSize_.width)) + "x" +
                        std::to_string(static_cast<int>(frameSize_.height)));
    return true;
}

// Touches and presses must start on the canvas, while keys, moves and releases are taken from the
// window, whichever element has the focus. A callback added here needs its counterpart in the
// destructor.
void WebView::listen() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &WebViewCallbacks::touch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &WebViewCallbacks::touch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &WebViewCallbacks::touch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &WebViewCallbacks::touch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebViewCallbacks::mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebViewCallbacks::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebViewCallbacks::mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebViewCallbacks::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebViewCallbacks::key);
    emscripten_set_devicemotion_callback(this, EM_TRUE, &WebViewCallbacks::motion);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebViewCallbacks::visibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebViewCallbacks::resize);
}

// Passing a null callback removes the handler. Without this the browser would go on calling with a
// pointer to a destroyed view.
WebView::~WebView() {
    if (followPage_) {
        emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_devicemotion_callback(nullptr, EM_TRUE, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    }
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    // The context's id is ended while the context still exists, the reverse of the order in init.
    // Nothing is done when init never got a context.
    if (context_) {
        glcontext::end(contextId_);
        emscripten_webgl_destroy_context(context_);
    }
}

// Sizes the canvas's pixel buffer to match the screen's real pixels, then gives browser_ the CSS
// size, the surface and the frame's corner together, so that event positions and the picture use
// the same layout.
void WebView::fitToPage() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // A canvas 411 by 823 CSS pixels at ratio 2.625 gives 1078.875 by 2160.375, rounded to 1079 by
    // 2160. A canvas with no size on the page still gets a 1 by 1 buffer.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(kCanvas, width, height);
    const Size surface{static_cast<float>(width), static_cast<float>(height)};
    const PortraitFrame frame = PortraitFrame::fit(surface);
    browser_.setGeometry({static_cast<float>(cssWidth), static_cast<float>(cssHeight)}, surface, frame.topLeft);
    placeFrame(surface, frame);
}

void WebView::makeCurrent() {
    // Switches only when another context is current. A failure is reported through the same call
    // as a lost context.
    if (context_ && emscripten_webgl_get_current_context() != context_ &&
        emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS)
        reportDrawingFailure("the page's WebGL context cannot be made current");
}

void WebView::collectPlatformInput(std::vector<ViewInput>& input) {
    // The flag is cleared before fitting, so one resize leads to one fit. Queued events then
    // follow whatever input already holds, in the order they arrived.
    if (layoutChanged_ && followPage_) {
        layoutChanged_ = false;
        fitToPage();
    }
    input.insert(input.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

std::string WebView::describe() const {
    return "WebGL canvas " + std::to_string(static_cast<int>(frameSize_.width)) + "x" +
           std::to_string(static_cast<int>(frameSize_.height)) + " on " + gpu_;
}

// A CSS pixel is a phone's density-independent pixel, a 160th of an inch; the fixed view stands for the desktop's
// headless one and reports its phone-like density, so the same touches stir as fast on both.
float WebView::getDensity() const {
    // At a pixel ratio of 2.625 this gives 420 pixels to the inch. The ratio is read on each call,
    // so a change of it shows at once.
    return followPage_ ? static_cast<float>(160.0 * emscripten_get_device_pixel_ratio()) : GLView::getDensity();
}

} // namespace engine
