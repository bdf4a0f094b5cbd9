#include "engine/platform/SdlView.h"
#include "engine/platform/BufferAge.h"

#include "engine/base/Log.h"
#include "engine/platform/ArrowKeyTilt.h"
#include "engine/platform/GLContext.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {
constexpr const char* kTag = "view";
// What window managers add, until this one says: a title bar and thin borders.
constexpr WindowBorders kUsualBorders{32, 2, 2, 2};

// The keys that move and press the focus among buttons: Enter (either), Space, Tab and Shift+Tab. With Ctrl, Alt or
// the system key they are the window system's (Alt+Enter is the full-screen toggle, taken before this).
KeyCode focusKeyFor(SDL_Keycode key, Uint16 modifiers) {
    if (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return KeyCode::None;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_TAB: return modifiers & KMOD_SHIFT ? KeyCode::BackTab : KeyCode::Tab;
    default: return KeyCode::None;
    }
}
} // namespace

SdlView* SdlView::create(Size frameSize, const std::string& title, const GLContextAttrs& attributes) {
    return createInitialised(new (std::nothrow) SdlView(),
                             [&](SdlView& made) { return made.init(frameSize, title, attributes); });
}

bool SdlView::init(Size frameSize, const std::string& title, const GLContextAttrs& attributes) {
    // On X11, SDL makes the GL ES context through GLX when the server offers GL ES there (Mesa does), else through
    // EGL. GLX is the faster way on a software rasteriser: Mesa hands GLX frames to the server in shared memory,
    // EGL ones through the socket (about 3 MB a frame at 640 x 1136). Should GLX refuse the context, EGL is tried.
    // The mouse is touch 0 by itself: SDL must not make finger events of it as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(kTag, std::string("SDL video does not start: ") + SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // Without a display server that answers, SDL falls back to its off-screen driver: a window no one can see, that
    // would run as if all were well. Only a run that asks for that driver by name gets it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        const char* display = SDL_getenv("DISPLAY");
        log::warn(kTag, "no display server answers" + (display ? " at DISPLAY=" + std::string(display) : std::string()) +
                            "; SDL offers only its " + driver + " driver, which shows nothing");
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (attributes.multisamplingCount > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.multisamplingCount);
    }
    int width = static_cast<int>(frameSize.width), height = static_cast<int>(frameSize.height);
    if (width <= 0 || height <= 0) {
        log::error(kTag, "window size must be positive");
        return false;
    }
    aspect_ = static_cast<float>(width) / static_cast<float>(height);
    frameAspect_ = PortraitFrame::clampAspect(aspect_);
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        log::warn(kTag, std::string("the display's usable area is unknown (") + SDL_GetError() + "); the window opens " +
                            std::to_string(width) + "x" + std::to_string(height));
    const ScreenRect place = placeWindow({usable.x, usable.y, usable.w, usable.h}, kUsualBorders, aspect_);
    // Until the window manager has framed it, a new window's place is its frame's.
    window_ = SDL_CreateWindow(title.c_str(), place.x - kUsualBorders.left, place.y - kUsualBorders.top, place.width,
                               place.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        log::error(kTag, std::string("SDL window cannot be created: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ && reopenOverEgl()) context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log::error(kTag, std::string("OpenGL ES 2 context cannot be created: ") + SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        log::error(kTag, std::string("OpenGL ES 2 context cannot be made current: ") + SDL_GetError());
        return false;
    }
    contextId_ = glcontext::begin();
    SDL_GL_SetSwapInterval(1);
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    gpu_ = gpu ? gpu : "unknown";
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (maxTextureSize <= 0) {
        log::error(kTag, "the window's OpenGL ES context on " + gpu_ + " reports no texture size; it cannot draw");
        return false;
    }
    int depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    fitToKnownBorders();
    SDL_GetWindowSize(window_, &width, &height);
    log::info(kTag, "window " + std::to_string(width) + "x" + std::to_string(height) + " on " + gpu_ + ", depth " +
                        std::to_string(depth) + ", stencil " + std::to_string(stencil) +
                        (eglGetCurrentContext() != EGL_NO_CONTEXT ? ", through EGL" : ""));
    onWindowResized();
    return true;
}

void SdlView::fitToKnownBorders() {
    if (bordersKnown_ || fullScreen_) return;
    // None at all is no answer yet (or no window manager: the usual room is kept).
    WindowBorders borders;
    if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0 ||
        borders == WindowBorders{})
        return;
    bordersKnown_ = true;
    if (borders != kUsualBorders) fitToDisplay(borders);
}

void SdlView::fitToDisplay(const WindowBorders& borders) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const ScreenRect place = placeWindow({usable.x, usable.y, usable.w, usable.h}, borders, aspect_);
    SDL_SetWindowSize(window_, place.width, place.height);
    SDL_SetWindowPosition(window_, place.x, place.y);
}

bool SdlView::setIcon(int width, int height, const std::uint8_t* rgba) {
    if (!window_ || !rgba || width <= 0 || height <= 0) return false;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        log::warn(kTag, std::string("the window's icon is refused: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon); // SDL keeps a copy
    SDL_FreeSurface(icon);
    return true;
}

bool SdlView::reopenOverEgl() {
    if (SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) ||
        std::string(SDL_GetCurrentVideoDriver()) != "x11")
        return false;
    log::warn(kTag, std::string("no OpenGL ES 2 context through GLX (") + SDL_GetError() + "); trying EGL");
    // SDL picks GLX or EGL when it loads the GL library for the first GL window, and unloads it with the last.
    const std::string title = SDL_GetWindowTitle(window_);
    const Uint32 flags =
        SDL_GetWindowFlags(window_) & (SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_DestroyWindow(window_);
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window_) log::error(kTag, std::string("SDL window cannot be created again for EGL: ") + SDL_GetError());
    return window_ != nullptr;
}

SdlView::~SdlView() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        glcontext::end(contextId_);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlView::makeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_ && SDL_GL_MakeCurrent(window_, context_) != 0)
        reportDrawingFailure(std::string("the window's OpenGL ES context cannot be made current: ") + SDL_GetError());
}

void SdlView::swapBuffers() { SDL_GL_SwapWindow(window_); }

int SdlView::keptFrameAge() {
    const BufferAge age = currentBufferAge();
    if (!age.known && !saidNoBufferAge_) {
        saidNoBufferAge_ = true;
        log::info(kTag, "the driver does not tell what the window's buffers hold (no buffer age): every frame that "
                        "changes is drawn whole");
    }
    return age.known ? age.age : 0;
}

bool SdlView::setVsync(bool on) {
    makeCurrent();
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void SdlView::end() {
    if (window_) SDL_HideWindow(window_);
}

std::string SdlView::describe() const {
    return "SDL window " + std::to_string(static_cast<int>(frameSize_.width)) + "x" +
           std::to_string(static_cast<int>(frameSize_.height)) + " on " + gpu_;
}

void SdlView::resizeWindow(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(window_, width, height);
    onWindowResized();
}

void SdlView::setFullScreen(bool on) {
    if (!window_ || on == fullScreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn(kTag, std::string("full screen cannot be ") + (on ? "entered: " : "left: ") + SDL_GetError());
        return;
    }
    // The new size arrives as a window event once the display has answered.
    fullScreen_ = on;
}

void SdlView::bringForward() {
    if (!window_) return;
    SDL_PumpEvents(); // the flags follow what the display said last (a window hidden a moment ago, say)
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window_);
    if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

namespace {
// The largest size of the given aspect inside the given one, in whole pixels.
void fitAspect(int width, int height, float aspect, int& fitW, int& fitH) {
    fitW = width;
    fitH = static_cast<int>(std::lround(width / aspect));
    if (fitH > height) {
        fitH = height;
        fitW = static_cast<int>(std::lround(height * aspect));
    }
}
} // namespace

void SdlView::onWindowResized() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A window keeps the aspect: follow the width, unless that would make the window taller than asked. A full
    // screen has the display's size.
    int wantW = 0, wantH = 0;
    fitAspect(w, h, aspect_, wantW, wantH);
    if (!fullScreen_ && (std::abs(wantW - w) > 1 || std::abs(wantH - h) > 1)) SDL_SetWindowSize(window_, wantW, wantH);
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
    if (drawableW <= 0 || drawableH <= 0) return;
    // The frame keeps its portrait shape, centred on the drawable between bars (none or a pixel in a portrait window).
    const Size surface{static_cast<float>(drawableW), static_cast<float>(drawableH)};
    placeFrame(surface, PortraitFrame::fit(surface, frameAspect_));
}

Vec2 SdlView::windowToFrame(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Size surface = getSurfaceSize();
    // Window points to drawable pixels (more of them on a high-density display), then past the bars.
    float sx = w > 0 ? surface.width / static_cast<float>(w) : 1.0f;
    float sy = h > 0 ? surface.height / static_cast<float>(h) : 1.0f;
    const float barLeft = frameOrigin_.x;
    const float barTop = surface.height - frameSize_.height - frameOrigin_.y;
    return {x * sx - barLeft, y * sy - barTop};
}

void SdlView::pushTilt(std::vector<ViewInput>& input) const {
    ViewInput tilt{ViewInput::Kind::Acceleration};
    tilt.acceleration = arrowKeyTilt(left_, right_, up_, down_);
    tilt.acceleration.timestamp = SDL_GetTicks() / 1000.0;
    input.push_back(tilt);
}

void SdlView::cancelHeldTouch(std::vector<ViewInput>& input) {
    if (!mouseDown_ && !fingerDown_) return;
    ViewInput cancel{ViewInput::Kind::TouchCancelled};
    cancel.framePoint = lastTouch_;
    input.push_back(cancel);
    mouseDown_ = fingerDown_ = false;
}

void SdlView::updatePresence(std::vector<ViewInput>& input) {
    using Kind = ViewInput::Kind;
    const Presence now = minimised_ ? Presence::Background : unfocused_ ? Presence::Unfocused : Presence::Active;
    if (now == presence_) return;
    const Presence was = presence_;
    presence_ = now;
    // A touch held when the window goes away would never be released: it is cancelled where it was.
    if (now != Presence::Active) cancelHeldTouch(input);
    switch (now) {
    case Presence::Background:
        returnPending_ = true;
        input.emplace_back(Kind::EnterBackground);
        break;
    case Presence::Unfocused:
        // Shown again but without the focus, the game stays paused; it comes back from the background with the focus.
        if (was == Presence::Active) input.emplace_back(Kind::FocusLost);
        break;
    case Presence::Active:
        input.emplace_back(returnPending_ ? Kind::EnterForeground : Kind::FocusGained);
        returnPending_ = false;
        break;
    }
}

void SdlView::handleFinger(const SDL_Event& event, std::vector<ViewInput>& input) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    ViewInput touch{ViewInput::Kind::TouchMoved};
    switch (event.type) {
    case SDL_FINGERDOWN:
        // The game follows one finger, like the mouse: the first one down, while the mouse holds no touch.
        if (fingerDown_ || mouseDown_) return;
        fingerDown_ = true;
        finger_ = finger.fingerId;
        touch.kind = ViewInput::Kind::TouchBegan;
        break;
    case SDL_FINGERMOTION:
        if (!fingerDown_ || finger.fingerId != finger_) return;
        break;
    default: // SDL_FINGERUP
        if (!fingerDown_ || finger.fingerId != finger_) return;
        fingerDown_ = false;
        touch.kind = ViewInput::Kind::TouchEnded;
        break;
    }
    // Fingers are reported across the window from 0 to 1.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    touch.touchId = 0;
    touch.framePoint = windowToFrame(finger.x * static_cast<float>(w), finger.y * static_cast<float>(h));
    lastTouch_ = touch.framePoint;
    input.push_back(touch);
}

void SdlView::collectPlatformInput(std::vector<ViewInput>& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, input);
}

void SdlView::handle(const SDL_Event& event, std::vector<ViewInput>& input) {
    switch (event.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        input.emplace_back(ViewInput::Kind::Quit);
        break;
    case SDL_WINDOWEVENT:
        fitToKnownBorders(); // the window manager tells them some time after the window is shown
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            onWindowResized();
            input.emplace_back(ViewInput::Kind::Redraw); // a paused game shows its picture at the new size
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            updatePresence(input);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            minimised_ = false;
            updatePresence(input);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window system lost the window's picture (uncovered, reparented, mapped again) and asks for it.
            minimised_ = false;
            updatePresence(input);
            input.emplace_back(ViewInput::Kind::Redraw);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = true;
            updatePresence(input);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused_ = false;
            updatePresence(input);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (!closeRequested_) input.emplace_back(ViewInput::Kind::Quit);
            closeRequested_ = true;
            break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A click SDL made from a finger: the finger itself is the touch.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) break; // a release without a press (or the reverse) after focus changes
        if (fingerDown_) break;        // a finger holds touch 0
        mouseDown_ = down;
        ViewInput touch{down ? ViewInput::Kind::TouchBegan : ViewInput::Kind::TouchEnded};
        touch.touchId = 0;
        touch.framePoint = windowToFrame(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        lastTouch_ = touch.framePoint;
        input.push_back(touch);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (!mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) break;
        ViewInput touch{ViewInput::Kind::TouchMoved};
        touch.touchId = 0;
        touch.framePoint = windowToFrame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        lastTouch_ = touch.framePoint;
        input.push_back(touch);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: handleFinger(event, input); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool pressed = event.type == SDL_KEYDOWN;
        SDL_Keycode key = event.key.keysym.sym;
        const bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
        if (key == SDLK_F11 || altEnter) {
            if (pressed && !event.key.repeat) setFullScreen(!fullScreen_);
            break;
        }
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
            if (event.key.repeat) break;
            ViewInput back{pressed ? ViewInput::Kind::KeyPressed : ViewInput::Kind::KeyReleased};
            back.key = KeyCode::Back;
            input.push_back(back);
            break;
        }
        if (KeyCode focusKey = focusKeyFor(key, event.key.keysym.mod); focusKey != KeyCode::None) {
            if (pressed && event.key.repeat && focusKey != KeyCode::Tab && focusKey != KeyCode::BackTab) break;
            ViewInput focus{pressed ? ViewInput::Kind::KeyPressed : ViewInput::Kind::KeyReleased};
            focus.key = focusKey;
            input.push_back(focus);
            break;
        }
        bool* held = key == SDLK_LEFT    ? &left_
                     : key == SDLK_RIGHT ? &right_
                     : key == SDLK_UP    ? &up_
                     : key == SDLK_DOWN  ? &down_
                                         : nullptr;
        if (!held || *held == pressed) break;
        *held = pressed;
        pushTilt(input);
        break;
    }
    default: break;
    }
}

} // namespace engine
