/*
 * Draws nodes into an off-screen frame buffer and hands the result out as a texture, a sprite, an
 * image or a file. initWithSize makes the frame buffer, wraps its colour in a texture and puts a
 * flipped sprite over it. begin and end queue a change of render target, so the pixels exist only
 * once the renderer has run its commands: newImage flushes for that reason, and queueCopyInto
 * queues its copy behind the drawing. Without a renderer there is no frame buffer; begin and end
 * then only keep their count.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/base/FrameServices.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"

#include <new>
#include <vector>

namespace engine {

namespace {
constexpr const char* kTag = "render texture";

// Frame buffer pixels are premultiplied (everything is drawn premultiplied); pictures are straight.
void unpremultiply(Image& image) {
    std::uint8_t* p = image.getData();
    // The bound i + 3 leaves out a last pixel that is not complete.
    for (std::size_t i = 0; i + 3 < image.getDataLength(); i += 4) {
        unsigned a = p[i + 3];
        // Alpha 0 would divide by zero and has no colour to recover; at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
        // channel above its alpha would pass 255 (200 at alpha 100 gives 510), hence the cap.
        for (int c = 0; c < 3; ++c) p[i + c] = static_cast<std::uint8_t>(std::min(255u, (p[i + c] * 255u + a / 2) / a));
    }
}

// Remembers three GL bindings and puts them back when its scope ends, early returns included. A
// viewport, mask or clear value changed inside the scope stays changed.
struct BindingGuard {
    GLint framebuffer = 0, renderbuffer = 0, texture = 0;
    BindingGuard() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    }
    ~BindingGuard() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    }
};
} // namespace

RenderTexture* RenderTexture::create(int pixelsWide, int pixelsHigh) {
    return createInitialised(new (std::nothrow) RenderTexture(),
                             [&](RenderTexture& made) { return made.initWithSize(pixelsWide, pixelsHigh); });
}

// Null in a run without GL; callers take that as the sign to leave the drawing out.
Renderer* RenderTexture::renderer() {
    return frameServices().renderer;
}

bool RenderTexture::initWithSize(int pixelsWide, int pixelsHigh) {
    if (!Node::init()) return false;
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        log::warn(kTag, "size must be positive: " + std::to_string(pixelsWide) + " x " + std::to_string(pixelsHigh));
        return false;
    }
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    drawArea_ = {0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)};
    if (renderer()) {
        if (!createFramebuffer()) return false;
    } else {
        // No GL: a transparent picture of the right size keeps sprites and sizes as they would be.
        std::vector<std::uint8_t> clear(static_cast<std::size_t>(pixelsWide) * pixelsHigh * 4, 0);
        texture_ = Texture2D::createWithData(clear.data(), pixelsWide, pixelsHigh, true);
        if (!texture_) return false;
    }
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    sprite_->setFlippedY(true);
    // A sprite is anchored at its middle, so half the size puts its lower left corner on this
    // node's origin: (100, 150) for 200 x 300.
    sprite_->setPosition(pixelsWide * 0.5f, pixelsHigh * 0.5f);
    setContentSize({static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)});
    return true;
}

bool RenderTexture::createFramebuffer() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pixelsWide_ > maxSize || pixelsHigh_ > maxSize) {
        log::warn(kTag, "size beyond the GL limit of " + std::to_string(maxSize));
        return false;
    }
    // Kept so that releaseFramebuffer can tell whether the GL names still belong to the current
    // context.
    context_ = glcontext::current();
    {
        BindingGuard guard;
        // The clear below relies on create leaving the new frame buffer bound, as nothing here
        // binds it.
        if (!framebuffer_.create(pixelsWide_, pixelsHigh_, GL_LINEAR, kTag)) return false;
        glViewport(0, 0, pixelsWide_, pixelsHigh_);
        // glClear obeys the write masks, so one left by earlier drawing would keep old contents in
        // place.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // The GL calls above went past the renderer, so what it remembers of the GL state may no
    // longer hold.
    if (Renderer* r = renderer()) r->resetStateCache();
    // The texture owns the colour from now on; the frame buffer keeps drawing into it.
    texture_ = Texture2D::createWithGLName(framebuffer_.colorTexture, pixelsWide_, pixelsHigh_, true, true);
    // Without the wrapper a frame buffer would stay behind that newImage and begin take as usable.
    if (!texture_) framebuffer_.destroy();
    return texture_ != nullptr;
}

// GL names from a lost context may stand for other objects in the present one, so they are deleted
// only in the context that made them. In either case the record is emptied.
void RenderTexture::releaseFramebuffer() {
    if (glcontext::isCurrent(context_)) framebuffer_.destroy(true);
    framebuffer_ = {};
}

// Commands queued by end and queueCopyInto hold a reference, so this cannot run while one of them
// is waiting.
RenderTexture::~RenderTexture() {
    if (beginDepth_ > 0) log::warn(kTag, "destroyed between begin and end");
    releaseFramebuffer();
}

void RenderTexture::begin() {
    Renderer* r = renderer();
    // Counted before the check for a frame buffer, so that end finds its begin in runs without GL
    // too.
    ++beginDepth_;
    if (!r || !framebuffer_.framebuffer) return;
    Renderer::RenderTarget target;
    target.framebuffer = framebuffer_.framebuffer;
    target.viewport = {0, 0, static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)};
    // The draw area is stretched over the whole viewport: with 200 pixels for x from 100 to 500, a
    // point at x = 300 lands on pixel 100.
    target.projection = Mat4::orthographic(drawArea_.getMinX(), drawArea_.getMaxX(), drawArea_.getMinY(),
                                           drawArea_.getMaxY(), -1024, 1024);
    r->pushRenderTarget(target);
    // Opened after the target is pushed and closed before it is popped, so the two nest.
    ClippingNode::beginTargetScope(*r);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) { beginWithClear(r, g, b, a, 1, 0); }

// Leaves the target open, so the caller still owes an end. The clear is queued after begin and
// therefore reaches this picture, not the target that was active before.
void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    // The local variable hides the method of the same name, hence the qualified call.
    if (Renderer* renderer = RenderTexture::renderer(); renderer && framebuffer_.framebuffer)
        renderer->addClear(kClearColor | kClearDepth | kClearStencil, {r, g, b, a}, depth, stencil);
}

void RenderTexture::end() {
    // An end too many would pop a render target that somebody else pushed.
    if (beginDepth_ <= 0) {
        log::warn(kTag, "end without begin; ignored");
        return;
    }
    --beginDepth_;
    Renderer* r = renderer();
    if (!r || !framebuffer_.framebuffer) return;
    ClippingNode::endTargetScope(*r);
    r->popRenderTarget();
    // The queued commands name this frame buffer: keep it until they have run, even if nothing else holds us.
    r->addCustomCommand([keep = RefPtr<RenderTexture>(this)](Renderer&) {});
}

// Only queued: the old picture stays until the renderer runs its commands.
void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// The texture is made at the first call and used again later, so a pointer from an earlier call
// shows the newer picture once the new copy has run.
Texture2D* RenderTexture::queueSnapshot() {
    Renderer* r = renderer();
    if (!r || !framebuffer_.framebuffer) return nullptr;
    if (!snapshot_) {
        BindingGuard guard;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const GLenum format = framebuffer_.colorFormat;
        // Storage only: the contents are undefined until the queued copy runs. The format is the
        // frame buffer's own, because glCopyTexSubImage2D cannot supply components the source
        // lacks.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), pixelsWide_, pixelsHigh_, 0, format,
                     GL_UNSIGNED_BYTE, nullptr);
        glcontext::setBoundTextureSampling(GL_LINEAR);
        snapshot_ = Texture2D::createWithGLName(name, pixelsWide_, pixelsHigh_, true, true);
        r->resetStateCache();
        if (!snapshot_) return nullptr;
    }
    return queueCopyInto(snapshot_.get(), 0, 0) ? snapshot_.get() : nullptr;
}

bool RenderTexture::queueCopyInto(Texture2D* target, int x, int y) {
    Renderer* r = renderer();
    if (!r || !framebuffer_.framebuffer || !target) return false;
    // The whole picture must fit, edges included: 200 pixels at x = 824 just fit a width of 1024,
    // at 825 they do not. GL would refuse such a copy with an error.
    if (x < 0 || y < 0 || x + pixelsWide_ > target->getPixelsWide() || y + pixelsHigh_ > target->getPixelsHigh()) {
        log::warn(kTag, "a copy that does not fit its target is left out");
        return false;
    }
    // Both ends of the copy are held by reference, so the caller may let go of either before the
    // queue runs.
    r->addCustomCommand([keep = RefPtr<RenderTexture>(this), into = RefPtr<Texture2D>(target), x, y](Renderer&) {
        glBindFramebuffer(GL_FRAMEBUFFER, keep->framebuffer_.framebuffer);
        glBindTexture(GL_TEXTURE_2D, into->getName());
        // Rows are copied in the frame buffer's order, bottom to top, so whoever shows the copy
        // has to flip it as the sprite here does.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 0, 0, keep->pixelsWide_, keep->pixelsHigh_);
    });
    return true;
}

Image* RenderTexture::newImage(Alpha alpha) {
    Renderer* r = renderer();
    if (!r || !framebuffer_.framebuffer) return Image::createBlank(pixelsWide_, pixelsHigh_);
    if (beginDepth_ > 0) log::warn(kTag, "picture read between begin and end: what is drawn so far");
    // Drawing still in the queue would otherwise be absent from the pixels read below.
    r->flush();
    Image* image = nullptr;
    {
        BindingGuard guard;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.framebuffer);
        image = Renderer::readPixels({0, 0, static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)});
    }
    r->resetStateCache();
    if (image && alpha == Alpha::Straight) unpremultiply(*image);
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool keepAlpha) {
    if (path.empty()) {
        log::warn(kTag, "saveToFile needs a file name");
        return false;
    }
    // Only a leading slash makes a path absolute.
    std::string fullPath = path.front() == '/' ? path : FileUtils::getInstance().getWritablePath() + path;
    Image* image = newImage();
    if (!image) {
        log::warn(kTag, "nothing to save to " + fullPath);
        return false;
    }
    if (!keepAlpha) image->flattenOntoBlack();
    // A failed write is said once, by the file layer that knows why.
    std::vector<std::uint8_t> bytes = image->encodeForFile(fullPath);
    // No bytes means the encoding failed, and then nothing is written.
    return !bytes.empty() && FileUtils::writeFile(fullPath, bytes.data(), bytes.size());
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!renderer || !sprite_) return;
    // The sprite is not a child of this node, so nothing else passes the node's opacity and colour
    // on to it; without these two calls a fade would not show.
    sprite_->updateDisplayedOpacity(displayedOpacity_);
    sprite_->updateDisplayedColor(displayedColor_);
    sprite_->visit(renderer, transform, flags);
}

} // namespace engine
