/*
 * Turns a frame's queued draw commands into OpenGL ES calls. create gives out a renderer only once
 * its built-in programs build; after that beginFrame records the screen, queues a push of it and a
 * clear, and endFrame queues the matching pop, decides how much must be drawn, then flushes or
 * drops the queue. flush replays the commands through execute, which keeps stacks of targets,
 * projections, model-views and scissors so that a pop can restore what was there before. The
 * flushing_ flag ties these together: while it is set, nested flushes are refused and screenTarget
 * trusts the recorded framebuffer instead of GL's binding.
 */
#include "engine/render/Renderer.h"
#include "engine/render/RendererParts.h"

#include "engine/base/Log.h"
#include "engine/base/Precondition.h"
#include "engine/base/ThreadCpuTime.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/PicturePage.h"
#include "engine/render/StencilFrame.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <new>

namespace engine {

using namespace renderer_parts;

// --- creation -------------------------------------------------------------------------------------------------

std::unique_ptr<Renderer> Renderer::create(GLView& view) {
    if (!view.hasGLContext() || !glcontext::current()) {
        log::error("renderer", "no GL context: " + view.describe());
        return nullptr;
    }
    view.makeCurrent();
    // The nothrow form turns a failed allocation into null. When init fails, the unique_ptr
    // destroys a half-built renderer, so the destructor has to cope with buffer names that are
    // still zero.
    std::unique_ptr<Renderer> renderer(new (std::nothrow) Renderer(view));
    if (!renderer || !renderer->init()) return nullptr;
    return renderer;
}

Renderer::Renderer(GLView& view) : view_(view) {}

// Programs come first, so a build failure returns before any buffer name has been generated.
bool Renderer::init() {
    const Program::Kind kinds[] = {Program::Kind::TextureColor, Program::Kind::Color,
                                   Program::Kind::TextureColorAlphaTest, Program::Kind::Texture};
    for (Program::Kind kind : kinds) {
        Program* program = Program::create(Program::vertexSource(kind), Program::fragmentSource(kind));
        if (!program) {
            log::error("renderer", "a built-in program does not build; drawing is off");
            return false;
        }
        // The slot is the kind's enum value, the same cast getProgram uses to find it again.
        programs_[static_cast<int>(kind)] = program;
    }
    // Remembered so that the destructor can tell whether the buffer names belong to the context
    // that is current then.
    context_ = glcontext::current();
    glGenBuffers(kVertexBuffers, vertexBuffers_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &immediateVertices_);
    glGenBuffers(1, &immediateIndices_);
    // Gives a flush that comes before the first beginFrame a target to start from.
    screen_ = screenTarget();
    // glGetString may return null, which must not reach std::string; a question mark stands in for
    // it.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::info("renderer", std::string("OpenGL ES ready: ") + (version ? version : "?") + " on " + (gpu ? gpu : "?"));
    return true;
}

// Buffer names are plain numbers that mean something only in their own context. With another
// context current, the same numbers could be that context's buffers, so nothing is deleted then.
Renderer::~Renderer() {
    if (glcontext::isCurrent(context_)) {
        glDeleteBuffers(kVertexBuffers, vertexBuffers_);
        if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
        if (immediateVertices_) glDeleteBuffers(1, &immediateVertices_);
        if (immediateIndices_) glDeleteBuffers(1, &immediateIndices_);
    }
}

Program* Renderer::getProgram(Program::Kind kind) const { return programs_[static_cast<int>(kind)].get(); }

// Outside a flush the view's framebuffer is taken to be the one bound now, so call this before
// binding another. During a flush a render target may be bound, so the recorded screen is used.
Renderer::RenderTarget Renderer::screenTarget() const {
    RenderTarget target;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    target.framebuffer = flushing_ ? screen_.framebuffer : static_cast<GLuint>(bound);
    target.viewport = view_.getViewportRect();
    target.viewport.origin = target.viewport.origin + view_.getFrameOrigin();
    Size design = view_.getDesignResolutionSize();
    // With a design 800 units wide, x = 400 lands at clip coordinate 0, the middle of the
    // viewport, whatever its size in pixels.
    target.projection = Mat4::orthographic(0, design.width, 0, design.height, -1024, 1024);
    return target;
}

// --- frame ----------------------------------------------------------------------------------------------------

void Renderer::beginFrame() {
    // The GL calls below act on whichever context is current, so this has to come first.
    view_.makeCurrent();
    packPictures();
    if (picturePage_) picturePage_->releaseIfUnused();
    screen_ = screenTarget();
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    screenHasStencil_ = stencilBits > 0;
    frameFlushPending_ = true;
    if (clippingDepth_ != 0) log::warn("renderer", "a clipping scope of the last frame was not ended");
    clippingDepth_ = 0;
    queuedClipping_ = 0;
    queuedScissors_ = 0;
    // The screen is pushed like any other target, which separates the frame from commands queued
    // before it; endFrame queues the matching pop.
    pushRenderTarget(screen_);
    // One level is the screen pushed just above. A higher count means a push from before the frame
    // is still open, so quads may not land by the screen's own mapping and must not be culled
    // against it.
    cullingOn_ = queuedNesting_ == 1;
    Size design = view_.getDesignResolutionSize();
    visibleArea_ = {0, 0, design.width, design.height};
    // A viewport 1920 pixels wide over a design 960 units wide gives 2 pixels per unit. The two
    // axes are computed apart and may differ.
    pixelScale_ = {screen_.viewport.size.width / design.width, screen_.viewport.size.height / design.height};
    inFrame_ = true;
    frameClipped_ = false;
    if (acceptCommand("clear")) {
        Command clear{CommandType::ClearScreen};
        // The colour is copied into the command, so a setClearColor later in the frame affects the
        // next frame's clear.
        clear.clearColor = clearColor_;
        pushCommand(std::move(clear));
    }
}

void Renderer::endFrame() {
    ENGINE_EXPECTS(queuedClipping_ == 0); // a clipping scope begun in the frame and not ended
    // Queued before the frame is judged and flushed, so that the flush finds its target stack back
    // at one entry.
    popRenderTarget();
    cullingOn_ = false;
    // Skip discards the queue without a flush, Partial redraws only the damage, and Whole redraws
    // the surface.
    const FrameDrawing drawing = judgeFrame();
    if (drawing == FrameDrawing::Skip) {
        dropQueue();
        stats_.skipped = true;
    } else {
        partialFrame_ = drawing == FrameDrawing::Partial;
        const Size surface = view_.getSurfaceSize();
        stats_.whole = !partialFrame_;
        // Each side is widened before multiplying, so the product is 64-bit: damage of 100 by 50
        // counts 5,000 pixels, a whole 1920 by 1080 surface 2,073,600.
        stats_.redrawnPixels = partialFrame_ ? static_cast<std::uint64_t>(damagePixels_.size.width) *
                                                   static_cast<std::uint64_t>(damagePixels_.size.height)
                                             : static_cast<std::uint64_t>(surface.width) *
                                                   static_cast<std::uint64_t>(surface.height);
        flush();
        partialFrame_ = false;
    }
    // Must stay after the flush: a flush that finds this false takes itself for one outside a
    // frame and forces the next frame to be drawn whole.
    inFrame_ = false;
    // No clip needs the stencil frame: its memory (a surface of colour and stencil) goes back.
    if (!frameClipped_) stencilFrame_.reset();
    closeFrameStats();
    if (captures_.empty()) return;
    std::vector<CaptureCallback> captures;
    // The list is emptied before any callback runs, so a callback that asks for another capture
    // adds it for a later frame instead of growing the vector being walked.
    captures.swap(captures_);
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    Size frame = view_.getFrameSize();
    Vec2 origin = view_.getFrameOrigin();
    Image* picture = readPixels({origin.x, origin.y, frame.width, frame.height});
    // Every callback gets the same image, or null when the read failed.
    for (CaptureCallback& capture : captures) capture(picture);
}

void Renderer::requestFrameCapture(CaptureCallback callback) {
    // An empty std::function would throw when called, so it is not stored.
    if (callback) captures_.push_back(std::move(callback));
}

// --- flushing ------------------------------------------------------------------------------------------------------

void Renderer::flush() {
    // A nested flush would replay and then drop the queue that the outer one is still walking.
    if (flushing_) {
        log::error("renderer", "flush called from inside a custom command; ignored");
        return;
    }
    if (commands_.empty()) return;
    const std::int64_t flushStarted = threadCpuNanoseconds();
    flushing_ = true;
    // Code outside the renderer may have changed GL since the last flush, so the cached bindings
    // cannot be relied on.
    resetStateCache();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    // Each stack starts with a base entry that pops refuse to remove, so back() is valid
    // throughout the flush, and a final size other than one reveals unpaired pushes.
    targetStack_.assign(1, screen_);
    projectionStack_.assign(1, screen_.projection);
    modelViewStack_.assign(1, Mat4::identity());
    // A flush that came in the middle of a clipping scope goes on with the stencil test the scope had set.
    if (clippingDepth_ == 0) stencil_ = {};
    applyTarget(screen_);
    applyStencil(stencil_);
    // Drawn outside a frame, the screen or a target shown on it may change where no frame's queue says so.
    if (!inFrame_) wholeNextFrame_ = true;
    scissorStack_.clear(); // scissors pair up within a flush (the frame never goes in parts inside one)
    restoreScissor();

    uploadQuads();
    quadsSinceGLFlush_ = 0; // the flush before this one ended with the buffer swap, a read or a glFlush
    ++stats_.parts;

    // The prelude draws into render targets only, each of which has a stencil of its own.
    for (Command& command : commands_)
        if (command.prelude) execute(command);
    // kNoSpan is the largest size_t, which no index reaches, so a span left at its defaults
    // triggers neither test in the loop.
    const OffscreenSpan span = findOffscreenSpan();
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        // Entering comes before the command and leaving after it, so both ends of the span are
        // drawn off screen, even when they are the same command.
        if (i == span.first) enterStencilFrame(span.bounds);
        if (!commands_[i].prelude) execute(commands_[i]);
        if (i == span.last && drawingIntoStencilFrame_) leaveStencilFrame();
    }
    if (drawingIntoStencilFrame_) leaveStencilFrame();
    frameFlushPending_ = false;

    if (targetStack_.size() != 1 || projectionStack_.size() != 1 || modelViewStack_.size() != 1)
        log::warn("renderer", "render target, projection or model-view pushes were not all popped");
    // Only GL goes back to the default state. stencil_ keeps its value, which the next flush needs
    // if a clipping scope is still open.
    applyStencil({});
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND); // as the flush found it
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // flushing_ is still set here, so it falls only once the queue has been dropped.
    dropQueue();
    flushing_ = false;
    flushCpuNanoseconds_ += threadCpuNanoseconds() - flushStarted;
}

void Renderer::execute(Command& command) {
    switch (command.type) {
    case CommandType::ClearScreen: {
        // The whole surface, not only the viewport, so nothing of the previous frame shows around the design area
        // (or on the bars around a full-screen frame); a partial frame's scissor keeps it to the damage.
        const Size surface = view_.getSurfaceSize();
        glViewport(0, 0, static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height));
        glClearColor(command.clearColor.r, command.clearColor.g, command.clearColor.b, command.clearColor.a);
        glClearDepthf(1);
        glClearStencil(0);
        // glClear obeys the colour, stencil and depth write masks, so a mask left closed by an
        // earlier draw would leave old contents behind.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The clear changed the viewport and the stencil write mask; the current target and
        // stencil state are put back for the commands that follow.
        applyTarget(targetStack_.back());
        applyStencil(stencil_);
        break;
    }
    case CommandType::Quads: drawQuadRun(command); break;
    case CommandType::Custom:
        if (blendKnown_ && boundBlend_ == BlendFunc::DISABLE) glEnable(GL_BLEND); // as custom commands expect it
        // Runs with flushing_ set, so a flush from inside the callback is refused.
        customs_[command.index](*this);
        customs_[command.index] = nullptr; // release what the callback captured
        // The callback may have changed any GL state. The cache is forgotten first, then target,
        // stencil test and scissor are set again from the renderer's own records.
        resetStateCache();
        applyTarget(targetStack_.back());
        applyStencil(stencil_);
        restoreScissor();
        break;
    case CommandType::Stencil:
        // Kept as well as applied, because clears and custom commands disturb GL's stencil state
        // and restore it from here.
        stencil_ = stencils_[command.index];
        applyStencil(stencil_);
        break;
    case CommandType::Clear: {
        const ClearPayload& clear = clears_[command.index];
        GLbitfield bits = 0;
        if (clear.mask & kClearColor) bits |= GL_COLOR_BUFFER_BIT;
        if (clear.mask & kClearDepth) bits |= GL_DEPTH_BUFFER_BIT;
        if (clear.mask & kClearStencil) bits |= GL_STENCIL_BUFFER_BIT;
        glClearColor(clear.color.r, clear.color.g, clear.color.b, clear.color.a);
        glClearDepthf(clear.depth);
        glClearStencil(clear.stencil);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // A mask of 0x02 clears bit 1 alone and leaves the other bits, such as those of enclosing
        // clips, as they were. The applyStencil below puts the usual mask back.
        glStencilMask(clear.stencilWriteMask);
        glDepthMask(GL_TRUE);
        glClear(bits);
        applyStencil(stencil_);
        break;
    }
    case CommandType::PushTarget:
        targetStack_.push_back(targets_[command.index]);
        // A target brings its own projection, so both stacks grow here and shrink together in
        // PopTarget. The model-view stack is left alone.
        projectionStack_.push_back(targets_[command.index].projection);
        applyTarget(targetStack_.back());
        matricesDirty_ = true;
        break;
    case CommandType::PopTarget:
        if (targetStack_.size() <= 1 || projectionStack_.size() <= 1) {
            log::warn("renderer", "popRenderTarget without a push");
            break;
        }
        targetStack_.pop_back();
        projectionStack_.pop_back();
        applyTarget(targetStack_.back());
        matricesDirty_ = true;
        break;
    case CommandType::PushScissor: {
        Rect pixels = scissorPixels(scissors_[command.index]);
        // Each entry is stored already cut to the one below, so a pop needs no recomputing. An
        // outer range of 100 to 300 and an inner one of 200 to 400 leave 200 to 300.
        if (!scissorStack_.empty()) pixels = intersection(scissorStack_.back(), pixels);
        scissorStack_.push_back(pixels);
        restoreScissor();
        break;
    }
    case CommandType::PopScissor:
        if (!scissorStack_.empty()) scissorStack_.pop_back();
        restoreScissor();
        break;
    case CommandType::BeginClipping: ++clippingDepth_; break;
    case CommandType::EndClipping:
        // Stopping at zero keeps an unmatched end from driving the depth negative, which flush
        // would read as an open scope.
        if (clippingDepth_ > 0) --clippingDepth_;
        break;
    case CommandType::PushProjection:
        projectionStack_.push_back(matrices_[command.index]);
        matricesDirty_ = true;
        break;
    case CommandType::PopProjection:
        if (projectionStack_.size() <= 1) log::warn("renderer", "popProjection without a push");
        else projectionStack_.pop_back();
        matricesDirty_ = true;
        break;
    case CommandType::PushModelView:
        // The new matrix goes on the right, so it reaches the vertices first. Inside a move by 10,
        // a push that scales by 2 takes x = 3 to 6 and then to 16.
        modelViewStack_.push_back(modelViewStack_.back() * matrices_[command.index]);
        matricesDirty_ = true;
        break;
    case CommandType::PopModelView:
        if (modelViewStack_.size() <= 1) log::warn("renderer", "popModelView without a push");
        else modelViewStack_.pop_back();
        matricesDirty_ = true;
        break;
    }
}

// The renderer owns the page. Asking for another format destroys the old one, so a pointer from an
// earlier call must not be kept across such a change.
PicturePage* Renderer::getPicturePage(GLenum colorFormat) {
    if (!picturePage_ || picturePage_->getFormat() != colorFormat)
        picturePage_ = std::make_unique<PicturePage>(colorFormat);
    return picturePage_.get();
}

void Renderer::packPictures() {
    TextureCache& cache = TextureCache::getInstance();
    // The cache's generation stands for its contents: while it matches the one last packed, a
    // frame pays only for this comparison.
    if (!packing_ || cache.getGeneration() == packedGeneration_) return;
    packedGeneration_ = cache.getGeneration();
    if (!atlas_) atlas_ = std::make_unique<TextureAtlas>();
    atlas_->pack(cache.getTextures());
    wholeNextFrame_ = true; // pictures moved within their pages, and pages grew
}

void Renderer::setPackingPictures(bool packing) {
    packing_ = packing;
    // All bits set serves as "nothing packed yet", so turning packing on makes the next beginFrame
    // pack even if the cache has not changed.
    packedGeneration_ = ~std::uint64_t{0};
    if (packing) return;
    // Textures give up their places before the atlas is destroyed, so none refers to a page that
    // is gone.
    for (Texture2D* texture : TextureCache::getInstance().getTextures()) texture->clearAtlasPlace();
    atlas_.reset();
}

// --- helpers -------------------------------------------------------------------------------------------------------

Image* Renderer::readPixels(const Rect& pixels) {
    // Casting drops fractions, so an origin of 10.7 reads from pixel 10.
    int x = static_cast<int>(pixels.origin.x), y = static_cast<int>(pixels.origin.y);
    int w = static_cast<int>(pixels.size.width), h = static_cast<int>(pixels.size.height);
    if (w <= 0 || h <= 0) return nullptr;
    // The cast makes the whole product size_t. At 4 bytes a pixel, 1920 by 1080 takes 8,294,400
    // bytes.
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * h * 4);
    // Rows must be packed tightly to match the buffer. An alignment of 8 left by other code would
    // pad a 3-pixel row from 12 bytes to 16 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        log::error("renderer", "reading the frame buffer failed (GL error " + std::to_string(error) + ")");
        return nullptr;
    }
    Image* image = Image::createBlank(w, h);
    if (!image) return nullptr;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // GL delivers the bottom row first and the image wants the top one first: with h = 4, image
    // row 0 comes from row 3 of the buffer.
    for (int r = 0; r < h; ++r)
        std::copy_n(&bottomUp[static_cast<std::size_t>(h - 1 - r) * row], row, image->getData() + r * row);
    return image;
}

Color4B Renderer::vertexColor(const Color3B& color, std::uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return {color.r, color.g, color.b, opacity};
    // Adding 127 rounds the division to nearest. A channel of 200 at opacity 128 gives 25,727 /
    // 255 = 100, and at opacity 255 every channel comes back unchanged. The arithmetic is done in
    // int, so the product cannot overflow a byte.
    auto scale = [opacity](std::uint8_t c) { return static_cast<std::uint8_t>((c * opacity + 127) / 255); };
    return {scale(color.r), scale(color.g), scale(color.b), opacity};
}

// Each corner goes through the transform by itself, so rotation and skew come out right and the
// result need not be axis-aligned. Moving a 10 by 20 rectangle at the origin by (5, 5) puts bl at
// (5, 5) and tr at (15, 25).
Quad Renderer::transformedRect(const AffineTransform& transform, const Rect& local) {
    Quad quad;
    auto place = [&transform](Vertex& v, float x, float y) {
        Vec2 p = transform.apply({x, y});
        v.x = p.x;
        v.y = p.y;
    };
    place(quad.bl, local.getMinX(), local.getMinY());
    place(quad.br, local.getMaxX(), local.getMinY());
    place(quad.tl, local.getMinX(), local.getMaxY());
    place(quad.tr, local.getMaxX(), local.getMaxY());
    return quad;
}

} // namespace engine
