/*
 * Draws off screen through an EGL context that has no surface, into a texture attached to a frame
 * buffer object. Creation goes from display to context to frame buffer, and the destructor
 * releases them in reverse. Views on one display share a use count, which decides when the display
 * is terminated. makeCurrent binds the view's frame buffer again, so it has to come before drawing
 * whenever another context or frame buffer may have been bound.
 */
#include "engine/platform/HeadlessView.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

#include <EGL/eglext.h>
#include <GLES2/gl2ext.h>

#include <new>
#include <unordered_map>

namespace engine {

namespace {
constexpr const char* kTag = "view";

// EGL hands out one display per platform: every view on it shares it, and only the last one to go may end it.
std::unordered_map<EGLDisplay, int>& displayUsers() {
    static std::unordered_map<EGLDisplay, int> users;
    return users;
}

} // namespace

HeadlessView* HeadlessView::create(Size surface, bool portraitFrame) {
    return createInitialised(new (std::nothrow) HeadlessView(), [&](HeadlessView& made) {
        // The context comes first, as the frame buffer's GL calls need it current; a failure there
        // skips the second step.
        if (!made.initContext() ||
            !made.createFramebuffer(static_cast<int>(surface.width), static_cast<int>(surface.height)))
            return false;
        // Both branches end in the base class's setFrameSize: the override would see a size
        // differing from the still empty frame and build the frame buffer a second time.
        if (portraitFrame) made.placeFrame(surface, PortraitFrame::fit(surface));
        else made.GLView::setFrameSize(surface);
        return true;
    });
}

bool HeadlessView::initContext() {
    // Asking without a display gives the client extensions, those known before any display is
    // opened. An EGL that cannot answer returns null, which listHasExtension takes as not found.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!glcontext::listHasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        log::error(kTag, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        log::error(kTag, "eglGetPlatformDisplayEXT is missing");
        return false;
    }
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
        log::error(kTag, "EGL surfaceless display does not initialise (error " + std::to_string(eglGetError()) + ")");
        // Tells the destructor that there is no display to release and no use to take back.
        display_ = EGL_NO_DISPLAY;
        return false;
    }
    // Counted only once initialised; the destructor takes the use back, also when a later step
    // here fails.
    ++displayUsers()[display_];
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log::error(kTag, "EGL cannot bind the OpenGL ES API");
        return false;
    }
    // Left out, the surface type would default to window support, which a view without a surface
    // does not need.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_DONT_CARE,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL can report success with no configuration matching, so the count is checked as well.
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count == 0) {
        log::error(kTag, "EGL offers no OpenGL ES 2 configuration");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        log::error(kTag, "EGL cannot create an OpenGL ES 2 context (error " + std::to_string(eglGetError()) + ")");
        return false;
    }
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
        log::error(kTag, "EGL cannot make the context current without a surface (error " +
                             std::to_string(eglGetError()) + ")");
        return false;
    }
    // Taken only with the context current, so that GL objects made from here on belong to this id.
    contextId_ = glcontext::begin();
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = gpu ? gpu : "unknown";
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // A failed query leaves the variable at its initial 0, so this catches a context that does not
    // answer too.
    if (maxTextureSize <= 0) {
        log::error(kTag, "the OpenGL ES context on " + renderer_ + " reports no texture size; it cannot draw");
        return false;
    }
    return true;
}

bool HeadlessView::createFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::error(kTag, "headless frame size must be positive");
        return false;
    }
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    const GLenum format = glcontext::colorTextureFormat();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has a single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The frame buffer stays bound on success, so drawing can start without another makeCurrent.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);

    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::error(kTag, "the off-screen frame buffer is incomplete (status " + std::to_string(status) + ")");
        destroyFramebuffer();
        return false;
    }
    log::info(kTag, std::string("headless frame buffer ") + std::to_string(width) + "x" + std::to_string(height) +
                        ", " + (format == GL_RGBA ? "RGBA8" : "BGRA8") + " colour");
    return true;
}

void HeadlessView::destroyFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    // GL names of 0 mean nothing to delete, so a second call, as from the destructor after a
    // failed creation, does no harm.
    framebuffer_ = colorTexture_ = 0;
}

HeadlessView::~HeadlessView() {
    if (display_ == EGL_NO_DISPLAY) return;
    if (context_ != EGL_NO_CONTEXT) {
        // GL deletes names in whichever context is current, so the view's own must be current
        // before its objects are deleted. If it cannot be, they are left to go with the context.
        bool current =
            eglGetCurrentContext() == context_ || eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        if (current) destroyFramebuffer();
        // After a failure before begin the id is still 0, and ending that leaves another view's
        // live id alone.
        glcontext::end(contextId_);
        // EGL puts off destroying a context for as long as it is current, so it is released first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    auto user = displayUsers().find(display_);
    // With two views on the display, the first to go leaves the count at 1 and the second brings
    // it to 0 and terminates it.
    if (user != displayUsers().end() && --user->second == 0) {
        displayUsers().erase(user);
        eglTerminate(display_);
    }
}

void HeadlessView::makeCurrent() {
    if (eglGetCurrentContext() != context_ && !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
        reportDrawingFailure("the headless OpenGL ES context cannot be made current (EGL error " +
                             std::to_string(eglGetError()) + ")");
        return;
    }
    // Bound even if the context was current already, as other code may have left its own frame
    // buffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

// With no surface there is nothing to swap; the flush sends the pending commands on to GL.
void HeadlessView::swapBuffers() { glFlush(); }

void HeadlessView::setFrameSize(Size size) {
    if (context_ != EGL_NO_CONTEXT && size != frameSize_) {
        makeCurrent();
        destroyFramebuffer();
        if (!createFramebuffer(static_cast<int>(size.width), static_cast<int>(size.height))) {
            log::error(kTag, "keeping the old frame size");
            // The surface's size, not the frame's, is the one to restore: between bars the buffer
            // is larger than the frame.
            createFramebuffer(static_cast<int>(getSurfaceSize().width), static_cast<int>(getSurfaceSize().height));
            return;
        }
    }
    // A zero surface stands for the frame's own size, which drops the bars of an earlier portrait
    // frame.
    setSurface({}, {});
    GLView::setFrameSize(size);
}

std::string HeadlessView::describe() const {
    return "headless EGL view " + std::to_string(static_cast<int>(frameSize_.width)) + "x" +
           std::to_string(static_cast<int>(frameSize_.height)) + " on " + renderer_;
}

} // namespace engine
