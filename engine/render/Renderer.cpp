#include "engine/render/Renderer.h"
#include "engine/render/PicturePage.h"

#include "engine/base/Log.h"
#include "engine/base/ThreadCpuTime.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/StencilFrame.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

#include <cstddef>
#include <new>

namespace engine {

namespace {

// Mesa's software rasteriser draws a pair of triangles that make a screen-aligned rectangle as one rectangle (far
// less work per pixel), but only when a draw call's indices come to it whole: it takes them in pieces of 1,024, so a
// draw call of at most 170 quads (1,020 indices) keeps every quad's six indices together.
constexpr std::size_t kMaxQuadsPerDraw = 170;
// A software rasteriser (Mesa's llvmpipe) starts drawing when it is flushed, normally at the end of the frame, while
// the main thread prepares the frame alone. Flushing after this many quads lets its threads start on them while the
// main thread goes on: a frame of 50,000 sprites takes two thirds of the time. Screens of a few hundred quads never
// reach it.
constexpr std::size_t kQuadsPerGLFlush = 4080; // 24 full draw calls
// A frame goes to GL in parts of this many quads: the rasteriser draws a part while the scene walk queues the next.
constexpr std::size_t kQuadsPerPart = kQuadsPerGLFlush;
// Frames without clipping after which the stencil frame is let go of (two seconds at 60 frames a second).
constexpr int kStencilFrameKeptFrames = 120;
constexpr GLuint kPositionSlot = 0, kColorSlot = 1, kTexCoordSlot = 2;

const void* offsetPointer(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Wholly outside `area` (touching its edge counts as outside: nothing of it is drawn).
bool outside(const Quad& q, const Rect& area) {
    const float minX = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), maxX = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
    const float minY = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}), maxY = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
    return maxX <= area.getMinX() || minX >= area.getMaxX() || maxY <= area.getMinY() || minY >= area.getMaxY();
}

bool opaqueColours(const Quad& q) {
    return (q.bl.color.a & q.br.color.a & q.tl.color.a & q.tr.color.a) == 255;
}

bool whiteColours(const Quad& q) {
    auto white = [](const Color4B& c) { return (c.r & c.g & c.b & c.a) == 255; };
    return white(q.bl.color) && white(q.br.color) && white(q.tl.color) && white(q.tr.color);
}

// Texture coordinates beyond the picture clamp to its edge on a texture of its own; in a page they would reach
// its neighbours.
bool insidePicture(const Quad* quads, std::size_t count) {
    auto inside = [](const Vertex& v) { return v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1; };
    for (std::size_t i = 0; i < count; ++i)
        if (!inside(quads[i].bl) || !inside(quads[i].br) || !inside(quads[i].tl) || !inside(quads[i].tr)) return false;
    return true;
}

void mapIntoPage(const Texture2D& picture, Vertex& v) {
    v.u = picture.atlasU(v.u);
    v.v = picture.atlasV(v.v);
}

bool sameState(const Renderer::QuadState& a, Texture2D* texture, Program* program, const BlendFunc& blend,
               float threshold) {
    return a.texture == texture && a.program == program && a.blend == blend && a.alphaThreshold == threshold;
}

Rect boundsOf(const Quad* quads, std::size_t count) {
    float minX = quads[0].bl.x, maxX = minX, minY = quads[0].bl.y, maxY = minY;
    for (std::size_t i = 0; i < count; ++i)
        for (const Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
            minY = std::min(minY, v->y), maxY = std::max(maxY, v->y);
        }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Touching counts: a shared edge may share the pixels along it.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
           b.getMinY() <= a.getMaxY();
}

// How far back a run looks for an earlier one to join, in commands and in quads to move.
constexpr std::size_t kJoinLookBack = 8;
constexpr std::size_t kJoinMostQuadsMoved = 1024;
constexpr std::size_t kJoinMostQuadsTested = 256;

} // namespace

// --- creation -------------------------------------------------------------------------------------------------

std::unique_ptr<Renderer> Renderer::create(GLView& view) {
    if (!view.hasGLContext() || !glcontext::current()) {
        log::error("renderer", "no GL context: " + view.describe());
        return nullptr;
    }
    view.makeCurrent();
    std::unique_ptr<Renderer> renderer(new (std::nothrow) Renderer(view));
    if (!renderer || !renderer->init()) return nullptr;
    return renderer;
}

Renderer::Renderer(GLView& view) : view_(view) {}

bool Renderer::init() {
    const Program::Kind kinds[] = {Program::Kind::TextureColor, Program::Kind::Color,
                                   Program::Kind::TextureColorAlphaTest, Program::Kind::Texture};
    for (Program::Kind kind : kinds) {
        Program* program = Program::create(Program::vertexSource(kind), Program::fragmentSource(kind));
        if (!program) {
            log::error("renderer", "a built-in program does not build; drawing is off");
            return false;
        }
        programs_[static_cast<int>(kind)] = program;
    }
    context_ = glcontext::current();
    glGenBuffers(kVertexBuffers, vertexBuffers_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &immediateVertices_);
    glGenBuffers(1, &immediateIndices_);
    screen_ = screenTarget();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::info("renderer", std::string("OpenGL ES ready: ") + (version ? version : "?") + " on " + (gpu ? gpu : "?"));
    return true;
}

Renderer::~Renderer() {
    if (glcontext::isCurrent(context_)) {
        glDeleteBuffers(kVertexBuffers, vertexBuffers_);
        if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
        if (immediateVertices_) glDeleteBuffers(1, &immediateVertices_);
        if (immediateIndices_) glDeleteBuffers(1, &immediateIndices_);
    }
}

Program* Renderer::getProgram(Program::Kind kind) const { return programs_[static_cast<int>(kind)].get(); }

Renderer::RenderTarget Renderer::screenTarget() const {
    RenderTarget target;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    target.framebuffer = flushing_ ? screen_.framebuffer : static_cast<GLuint>(bound);
    target.viewport = view_.getViewportRect();
    target.viewport.origin = target.viewport.origin + view_.getFrameOrigin();
    Size design = view_.getDesignResolutionSize();
    target.projection = Mat4::orthographic(0, design.width, 0, design.height, -1024, 1024);
    return target;
}

// --- frame ----------------------------------------------------------------------------------------------------

void Renderer::beginFrame() {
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
    pushRenderTarget(screen_);
    cullingOn_ = queuedNesting_ == 1;
    Size design = view_.getDesignResolutionSize();
    visibleArea_ = {0, 0, design.width, design.height};
    // The whole surface, not only the viewport, so nothing of the previous frame shows around the design area (or
    // on the bars around a full-screen frame).
    addCustomCommand([this](Renderer&) {
        Size surface = view_.getSurfaceSize();
        glViewport(0, 0, static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height));
        glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        glClearDepthf(1);
        glClearStencil(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    });
}

void Renderer::endFrame() {
    popRenderTarget();
    cullingOn_ = false;
    flush();
    lastStats_ = stats_;
    stats_ = {};
    if (captures_.empty()) return;
    std::vector<CaptureCallback> captures;
    captures.swap(captures_);
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    Size frame = view_.getFrameSize();
    Vec2 origin = view_.getFrameOrigin();
    Image* picture = readPixels({origin.x, origin.y, frame.width, frame.height});
    for (CaptureCallback& capture : captures) capture(picture);
}

void Renderer::requestFrameCapture(CaptureCallback callback) {
    if (callback) captures_.push_back(std::move(callback));
}

// --- queueing -------------------------------------------------------------------------------------------------

bool Renderer::acceptCommand(const char* what) {
    if (!flushing_) return true;
    log::error("renderer", std::string("a ") + what + " command was added during a flush and is dropped");
    return false;
}

void Renderer::addQuads(const QuadState& state, const Quad* quads, std::size_t count) {
    if (count == 0 || !quads || !acceptCommand("quad")) return;
    if (quads_.size() >= kQuadsPerPart && mayFlushPartOfFrame()) flushPartOfFrame();
    Program* program = state.program;
    float threshold = state.alphaThreshold;
    if (state.texture && !overrides_.empty()) {
        program = overrides_.back().program.get();
        threshold = overrides_.back().alphaThreshold;
    }
    if (!program) program = getProgram(state.texture ? Program::Kind::TextureColor : Program::Kind::Color);

    // A packed picture draws from its page, at its place there.
    Texture2D* picture = state.texture;
    Texture2D* page = picture ? picture->getAtlasPage() : nullptr;
    if (page && !insidePicture(quads, count)) page = nullptr; // drawn from a texture of its own
    Texture2D* texture = page ? page : picture;
    // An opaque picture at full opacity covers what is below whichever alpha blend is asked for.
    bool opaque = picture && picture->isOpaque() && program == getProgram(Program::Kind::TextureColor) &&
                  (state.blend == BlendFunc::ALPHA_PREMULTIPLIED || state.blend == BlendFunc::ALPHA_NON_PREMULTIPLIED);
    const bool cull = cullingOn_ && queuedNesting_ == 1;
    bool white = picture && program == getProgram(Program::Kind::TextureColor);

    const std::size_t first = quads_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (cull && outside(quads[i], visibleArea_)) {
            ++stats_.culledQuads;
            continue;
        }
        Quad& quad = quads_.emplace_back(quads[i]);
        if (page)
            for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) mapIntoPage(*picture, *v);
        opaque = opaque && opaqueColours(quad);
        white = white && whiteColours(quad);
    }
    const std::size_t added = quads_.size() - first;
    if (added == 0) return;
    const Rect bounds = boundsOf(&quads_[first], added);

    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.type == CommandType::Quads && last.prelude == (preludeDepth_ > 0) &&
            sameState({last.texture.get(), last.program.get(), last.blend, last.alphaThreshold}, texture, program,
                      state.blend, threshold)) {
            last.count += added;
            // One quad that lets the background through makes the whole run blend (the same picture either way).
            last.opaque = last.opaque && opaque;
            last.white = last.white && white;
            last.bounds = last.bounds.unionWith(bounds);
            return;
        }
    }
    Command command{CommandType::Quads};
    command.bounds = bounds;
    command.index = first;
    command.count = added;
    command.texture = texture;
    command.program = program;
    command.blend = state.blend;
    command.alphaThreshold = threshold;
    command.opaque = opaque;
    command.white = white;
    if (joinEarlierRun(command)) return;
    pushCommand(std::move(command));
}

// Only on the screen, outside every clip, target, matrix, override and prelude: there a part of the queue draws the
// same as the whole (what a queue mark may take back lies inside a clip).
bool Renderer::mayFlushPartOfFrame() const {
    return queuedNesting_ == 1 && queuedClipping_ == 0 && preludeDepth_ == 0 && overrides_.empty() && !flushing_;
}

void Renderer::flushPartOfFrame() {
    popRenderTarget();
    flush();
    pushRenderTarget(screen_);
}

// A run whose quads overlap nothing queued after an earlier run of the same state can be drawn with that run: no
// pixel changes, and a draw call is saved (a page's pictures between pictures of their own, such as lollipop sticks
// between their heads). Only quads since the last state change, clip, target or mark are looked at.
bool Renderer::joinEarlierRun(const Command& run) {
    const bool prelude = preludeDepth_ > 0;
    std::size_t runsToLook = kJoinLookBack, quadsToTest = kJoinMostQuadsTested;
    for (std::size_t i = commands_.size(); i-- > joinFloor_ && runsToLook > 0;) {
        Command& earlier = commands_[i];
        // What the prelude draws goes into targets of its own, before everything else: it lies between nothing.
        if (earlier.prelude != prelude) continue;
        if (earlier.type != CommandType::Quads) return false;
        --runsToLook;
        const std::size_t end = earlier.index + earlier.count;
        if (quads_.size() - run.count - end > kJoinMostQuadsMoved) return false;
        if (sameState({earlier.texture.get(), earlier.program.get(), earlier.blend, earlier.alphaThreshold},
                      run.texture.get(), run.program.get(), run.blend, run.alphaThreshold)) {
            std::rotate(quads_.begin() + static_cast<std::ptrdiff_t>(end),
                        quads_.begin() + static_cast<std::ptrdiff_t>(run.index), quads_.end());
            earlier.count += run.count;
            earlier.opaque = earlier.opaque && run.opaque;
            earlier.white = earlier.white && run.white;
            earlier.bounds = earlier.bounds.unionWith(run.bounds);
            for (std::size_t j = i + 1; j < commands_.size(); ++j)
                if (commands_[j].type == CommandType::Quads) commands_[j].index += run.count;
            return true;
        }
        if (!overlap(earlier.bounds, run.bounds)) continue;
        // The run's bounds, such as one sprite's, may still miss each of the quads.
        if (earlier.count > quadsToTest) return false;
        quadsToTest -= earlier.count;
        for (std::size_t q = earlier.index; q < end; ++q)
            if (overlap(boundsOf(&quads_[q], 1), run.bounds)) return false;
    }
    return false;
}

void Renderer::pushCommand(Command&& command) {
    command.prelude = preludeDepth_ > 0;
    commands_.push_back(std::move(command));
}

void Renderer::beginPrelude() {
    if (!acceptCommand("prelude")) return;
    if (preludeDepth_++ == 0) joinFloorBeforePrelude_ = joinFloor_;
}

void Renderer::endPrelude() {
    if (flushing_) return; // refused at its beginning too
    if (preludeDepth_ == 0) {
        log::warn("renderer", "endPrelude without beginPrelude; ignored");
        return;
    }
    // Marks taken in the prelude were for dropping back within it, which can no longer happen: the screen's later
    // runs may join runs queued before it again.
    if (--preludeDepth_ == 0) joinFloor_ = joinFloorBeforePrelude_;
}

void Renderer::addCustomCommand(CustomCallback callback) {
    if (!callback || !acceptCommand("custom")) return;
    Command command{CommandType::Custom};
    command.index = customs_.size();
    customs_.push_back(std::move(callback));
    pushCommand(std::move(command));
}

void Renderer::addStencilState(const StencilState& state) {
    if (!acceptCommand("stencil")) return;
    Command command{CommandType::Stencil};
    command.index = stencils_.size();
    stencils_.push_back(state);
    pushCommand(std::move(command));
}

void Renderer::addClear(std::uint32_t mask, const Color4F& color, float depth, int stencil,
                        GLuint stencilWriteMask) {
    if (!acceptCommand("clear")) return;
    Command command{CommandType::Clear};
    command.index = clears_.size();
    clears_.push_back({mask, color, depth, stencil, stencilWriteMask});
    pushCommand(std::move(command));
}

void Renderer::pushRenderTarget(const RenderTarget& target) {
    if (!acceptCommand("render target")) return;
    ++queuedNesting_;
    Command command{CommandType::PushTarget};
    command.index = targets_.size();
    targets_.push_back(target);
    pushCommand(std::move(command));
}

const Renderer::RenderTarget* Renderer::queuedTarget() const {
    // Seen from the end: targets and matrices pushed and popped again.
    int closedTargets = 0, closedMatrices = 0;
    for (std::size_t i = commands_.size(); i-- > 0;) {
        switch (commands_[i].type) {
        case CommandType::PopTarget: ++closedTargets; break;
        case CommandType::PushTarget:
            if (closedTargets == 0) return &targets_[commands_[i].index];
            --closedTargets;
            break;
        case CommandType::PopProjection:
        case CommandType::PopModelView: ++closedMatrices; break;
        case CommandType::PushProjection:
        case CommandType::PushModelView:
            if (closedMatrices == 0) return nullptr; // still open: the mapping is not the target's alone
            --closedMatrices;
            break;
        default: break;
        }
    }
    return nullptr;
}

void Renderer::popRenderTarget() {
    if (!acceptCommand("render target")) return;
    --queuedNesting_;
    pushCommand(Command{CommandType::PopTarget});
}

void Renderer::pushProjection(const Mat4& projection) {
    if (!acceptCommand("projection")) return;
    ++queuedNesting_;
    Command command{CommandType::PushProjection};
    command.index = matrices_.size();
    matrices_.push_back(projection);
    pushCommand(std::move(command));
}

void Renderer::popProjection() {
    if (!acceptCommand("projection")) return;
    --queuedNesting_;
    pushCommand(Command{CommandType::PopProjection});
}

void Renderer::pushModelView(const Mat4& modelView) {
    if (!acceptCommand("model-view")) return;
    ++queuedNesting_;
    Command command{CommandType::PushModelView};
    command.index = matrices_.size();
    matrices_.push_back(modelView);
    pushCommand(std::move(command));
}

void Renderer::popModelView() {
    if (!acceptCommand("model-view")) return;
    --queuedNesting_;
    pushCommand(Command{CommandType::PopModelView});
}

void Renderer::beginClipping() {
    if (!acceptCommand("clipping")) return;
    ++queuedClipping_;
    pushCommand(Command{CommandType::BeginClipping});
}

void Renderer::endClipping() {
    if (!acceptCommand("clipping")) return;
    if (queuedClipping_ > 0) --queuedClipping_;
    pushCommand(Command{CommandType::EndClipping});
}

// Where the queue draws off screen: from the first clipping scope on the screen to the end of the last one (one pass
// for all of them, as each switch of frame buffers costs the rasteriser a flush), or to the end of the queue when a
// scope is still open. What lies between the scopes is drawn off screen too, which changes nothing of the picture.
Renderer::OffscreenSpan Renderer::findOffscreenSpan() const {
    OffscreenSpan span;
    if (screenHasStencil_) return span;
    std::vector<GLuint> targets{screen_.framebuffer};
    int depth = clippingDepth_;
    if (depth > 0) span.first = 0; // a scope that an earlier flush began
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        if (command.prelude) continue;
        if (command.type == CommandType::PushTarget) targets.push_back(targets_[command.index].framebuffer);
        else if (command.type == CommandType::PopTarget && targets.size() > 1) targets.pop_back();
        const bool onScreen = targets.back() == screen_.framebuffer;
        if (command.type == CommandType::BeginClipping) {
            if (depth++ == 0 && onScreen && span.first == kNoSpan) span.first = i;
        } else if (command.type == CommandType::EndClipping && depth > 0) {
            if (--depth == 0 && span.first != kNoSpan) span.last = i;
        }
    }
    if (span.first == kNoSpan) return span;
    if (depth > 0) span.last = commands_.size(); // still open at the end of the flush
    span.bounds = depth > 0 || clippingDepth_ > 0 ? wholeSurface() : boundsOfCommands(span.first, span.last);
    return span;
}

Rect Renderer::wholeSurface() const {
    const Size surface = view_.getSurfaceSize();
    return {0, 0, surface.width, surface.height};
}

// The pixels of the surface that the commands first..last can touch: the box around their quads when they are all
// plain quads on the screen, the whole surface when anything else draws there (a custom command, another target,
// other matrices), whose bounds the queue cannot know.
Rect Renderer::boundsOfCommands(std::size_t first, std::size_t last) const {
    int nesting = 0; // pushes open where the span starts: only beginFrame's screen target keeps quads in design units
    for (std::size_t i = 0; i < first; ++i) {
        if (commands_[i].prelude) continue;
        const CommandType type = commands_[i].type;
        if (type == CommandType::PushTarget || type == CommandType::PushProjection ||
            type == CommandType::PushModelView)
            ++nesting;
        else if (type == CommandType::PopTarget || type == CommandType::PopProjection ||
                 type == CommandType::PopModelView)
            --nesting;
    }
    if (nesting != 1) return wholeSurface();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (std::size_t i = first; i <= last; ++i) {
        const Command& command = commands_[i];
        if (command.prelude) continue;
        if (command.type == CommandType::Custom || command.type == CommandType::PushTarget ||
            command.type == CommandType::PushProjection || command.type == CommandType::PushModelView)
            return wholeSurface();
        if (command.type != CommandType::Quads) continue;
        for (std::size_t q = command.index; q < command.index + command.count; ++q)
            for (const Vertex* v : {&quads_[q].bl, &quads_[q].br, &quads_[q].tl, &quads_[q].tr}) {
                minX = any ? std::min(minX, v->x) : v->x;
                maxX = any ? std::max(maxX, v->x) : v->x;
                minY = any ? std::min(minY, v->y) : v->y;
                maxY = any ? std::max(maxY, v->y) : v->y;
                any = true;
            }
    }
    if (!any) return {};
    // Design units to surface pixels, a pixel more on each side for filtering and rounding.
    const Size surface = view_.getSurfaceSize();
    const Size design = view_.getDesignResolutionSize();
    const Rect& viewport = screen_.viewport;
    const float sx = viewport.size.width / design.width, sy = viewport.size.height / design.height;
    const float x0 = std::floor(viewport.origin.x + minX * sx) - 1, x1 = std::ceil(viewport.origin.x + maxX * sx) + 1;
    const float y0 = std::floor(viewport.origin.y + minY * sy) - 1, y1 = std::ceil(viewport.origin.y + maxY * sy) + 1;
    const float left = std::max(x0, 0.0f), bottom = std::max(y0, 0.0f);
    const float right = std::min(x1, surface.width), top = std::min(y1, surface.height);
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

void Renderer::dropQueuedSince(const QueueMark& mark) {
    if (flushing_ || mark.commands > commands_.size() || mark.quads > quads_.size()) return;
    while (commands_.size() > mark.commands) {
        const Command& command = commands_.back();
        switch (command.type) {
        case CommandType::Quads: quads_.resize(command.index); break;
        case CommandType::Custom: customs_.resize(command.index); break;
        case CommandType::Stencil: stencils_.resize(command.index); break;
        case CommandType::Clear: clears_.resize(command.index); break;
        case CommandType::PushTarget: targets_.resize(command.index); --queuedNesting_; break;
        case CommandType::PushProjection:
        case CommandType::PushModelView: matrices_.resize(command.index); --queuedNesting_; break;
        case CommandType::PopTarget:
        case CommandType::PopProjection:
        case CommandType::PopModelView: ++queuedNesting_; break;
        case CommandType::BeginClipping: --queuedClipping_; break;
        case CommandType::EndClipping: ++queuedClipping_; break;
        }
        commands_.pop_back();
    }
    // Quads merged into the run that was last at the mark.
    if (quads_.size() > mark.quads) {
        quads_.resize(mark.quads);
        if (!commands_.empty() && commands_.back().type == CommandType::Quads)
            commands_.back().count = mark.quads - commands_.back().index;
    }
}

void Renderer::pushProgramOverride(Program* program, float alphaThreshold) {
    overrides_.push_back({program, alphaThreshold});
}

void Renderer::popProgramOverride() {
    if (overrides_.empty()) {
        log::warn("renderer", "popProgramOverride without a push");
        return;
    }
    overrides_.pop_back();
}

// --- flushing -------------------------------------------------------------------------------------------------

void Renderer::flush() {
    if (flushing_) {
        log::error("renderer", "flush called from inside a custom command; ignored");
        return;
    }
    if (commands_.empty()) return;
    const std::int64_t flushStarted = threadCpuNanoseconds();
    flushing_ = true;
    resetStateCache();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    targetStack_.assign(1, screen_);
    projectionStack_.assign(1, screen_.projection);
    modelViewStack_.assign(1, Mat4::identity());
    // A flush that came in the middle of a clipping scope goes on with the stencil test the scope had set.
    if (clippingDepth_ == 0) stencil_ = {};
    applyTarget(screen_);
    applyStencil(stencil_);

    uploadQuads();
    quadsSinceGLFlush_ = 0; // the flush before this one ended with the buffer swap, a read or a glFlush
    ++stats_.parts;

    // The prelude draws into render targets only, each of which has a stencil of its own.
    for (Command& command : commands_)
        if (command.prelude) execute(command);
    const OffscreenSpan span = findOffscreenSpan();
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (i == span.first) enterStencilFrame(span.bounds);
        if (!commands_[i].prelude) execute(commands_[i]);
        if (i == span.last && drawingIntoStencilFrame_) leaveStencilFrame();
    }
    if (drawingIntoStencilFrame_) leaveStencilFrame();
    if (span.first != kNoSpan) framesWithoutClipping_ = 0;
    else if (frameFlushPending_ && stencilFrame_ && ++framesWithoutClipping_ > kStencilFrameKeptFrames)
        stencilFrame_.reset(); // the screen that clipped has gone: its memory goes back
    frameFlushPending_ = false;

    if (targetStack_.size() != 1 || projectionStack_.size() != 1 || modelViewStack_.size() != 1)
        log::warn("renderer", "render target, projection or model-view pushes were not all popped");
    applyStencil({});
    glEnable(GL_BLEND); // as the flush found it
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    commands_.clear();
    joinFloor_ = 0;
    quads_.clear();
    customs_.clear();
    stencils_.clear();
    clears_.clear();
    targets_.clear();
    matrices_.clear();
    flushing_ = false;
    flushCpuNanoseconds_ += threadCpuNanoseconds() - flushStarted;
}

void Renderer::uploadQuads() {
    if (quads_.empty()) return;
    const int slot = nextVertexBuffer_;
    nextVertexBuffer_ = (nextVertexBuffer_ + 1) % kVertexBuffers;
    vertexBuffer_ = vertexBuffers_[slot];
    const std::size_t bytes = quads_.size() * sizeof(Quad);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (bytes > vertexBufferBytes_[slot]) {
        vertexBufferBytes_[slot] = std::max<std::size_t>(bytes + bytes / 2, 1024 * sizeof(Quad));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes_[slot]), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads_.data());
    ensureIndexBuffer(std::min(quads_.size(), kMaxQuadsPerDraw));
}

PicturePage* Renderer::getPicturePage(GLenum colorFormat) {
    if (!picturePage_ || picturePage_->getFormat() != colorFormat)
        picturePage_ = std::make_unique<PicturePage>(colorFormat);
    return picturePage_.get();
}

void Renderer::packPictures() {
    TextureCache& cache = TextureCache::getInstance();
    if (!packing_ || cache.getGeneration() == packedGeneration_) return;
    packedGeneration_ = cache.getGeneration();
    if (!atlas_) atlas_ = std::make_unique<TextureAtlas>();
    atlas_->pack(cache.getTextures());
}

void Renderer::setPackingPictures(bool packing) {
    packing_ = packing;
    packedGeneration_ = ~std::uint64_t{0};
    if (packing) return;
    for (Texture2D* texture : TextureCache::getInstance().getTextures()) texture->clearAtlasPlace();
    atlas_.reset();
}

void Renderer::execute(Command& command) {
    switch (command.type) {
    case CommandType::Quads: drawQuadRun(command); break;
    case CommandType::Custom:
        if (blendKnown_ && boundBlend_ == BlendFunc::DISABLE) glEnable(GL_BLEND); // as custom commands expect it
        customs_[command.index](*this);
        customs_[command.index] = nullptr; // release what the callback captured
        resetStateCache();
        applyTarget(targetStack_.back());
        applyStencil(stencil_);
        break;
    case CommandType::Stencil:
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
        glStencilMask(clear.stencilWriteMask);
        glDepthMask(GL_TRUE);
        glClear(bits);
        applyStencil(stencil_);
        break;
    }
    case CommandType::PushTarget:
        targetStack_.push_back(targets_[command.index]);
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
    case CommandType::BeginClipping: ++clippingDepth_; break;
    case CommandType::EndClipping:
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

void Renderer::drawQuadRun(const Command& command) {
    // Multiplying by white changes nothing: the program without the colour does less for every pixel.
    Program* program = command.white ? getProgram(Program::Kind::Texture) : command.program.get();
    if (!useProgram(program, command.texture.get(), command.alphaThreshold)) return;
    applyBlend(command.opaque ? BlendFunc::DISABLE : command.blend);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    for (std::size_t done = 0; done < command.count;) {
        std::size_t n = std::min(command.count - done, kMaxQuadsPerDraw);
        const std::size_t firstByte = (command.index + done) * sizeof(Quad);
        glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              offsetPointer(firstByte + offsetof(Vertex, x)));
        glVertexAttribPointer(kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              offsetPointer(firstByte + offsetof(Vertex, color)));
        glVertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              offsetPointer(firstByte + offsetof(Vertex, u)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        stats_.quads += static_cast<std::uint32_t>(n);
        if (command.opaque) stats_.unblendedQuads += static_cast<std::uint32_t>(n);
        stats_.vertices += static_cast<std::uint32_t>(n * 4);
        done += n;
        quadsSinceGLFlush_ += n;
        if (quadsSinceGLFlush_ >= kQuadsPerGLFlush) {
            glFlush();
            quadsSinceGLFlush_ = 0;
        }
    }
}

void Renderer::drawNow(const QuadState& state, const Vertex* vertices, std::size_t vertexCount,
                       const GLushort* indices, std::size_t indexCount) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    Program* program = state.program ? state.program
                                     : getProgram(state.texture ? Program::Kind::TextureColor : Program::Kind::Color);
    Texture2D* texture = state.texture;
    Texture2D* page = texture ? texture->getAtlasPage() : nullptr;
    if (page) {
        auto inside = [](const Vertex& v) { return v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1; };
        if (!std::all_of(vertices, vertices + vertexCount, inside)) page = nullptr;
    }
    if (page) {
        mappedVertices_.assign(vertices, vertices + vertexCount);
        for (Vertex& v : mappedVertices_) mapIntoPage(*texture, v);
        vertices = mappedVertices_.data();
        texture = page;
    }
    if (!useProgram(program, texture, state.alphaThreshold)) return;
    applyBlend(state.blend);
    // Orphaned and refilled each call, so the driver never waits for a draw still reading the last contents.
    glBindBuffer(GL_ARRAY_BUFFER, immediateVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, immediateIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(GLushort)), indices,
                 GL_STREAM_DRAW);
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetPointer(offsetof(Vertex, x)));
    glVertexAttribPointer(kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          offsetPointer(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offsetPointer(offsetof(Vertex, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    stats_.vertices += static_cast<std::uint32_t>(vertexCount);
}

// --- GL state -------------------------------------------------------------------------------------------------

bool Renderer::useProgram(Program* program, Texture2D* texture, float alphaThreshold) {
    if (!program || !program->getName()) return false;
    if (program->getName() != boundProgram_) {
        glUseProgram(program->getName());
        boundProgram_ = program->getName();
        matricesDirty_ = true;
    }
    if (matricesDirty_ && program->mvpUniform() >= 0) {
        Mat4 mvp = projectionStack_.back() * modelViewStack_.back();
        glUniformMatrix4fv(program->mvpUniform(), 1, GL_FALSE, mvp.m);
    }
    matricesDirty_ = false;
    if (program->alphaThresholdUniform() >= 0) glUniform1f(program->alphaThresholdUniform(), alphaThreshold);
    if (texture) {
        bool wasUploaded = texture->isUploaded();
        GLuint name = texture->getName();
        if (!name) return false; // a picture that cannot be uploaded draws nothing (logged by the texture)
        if (!wasUploaded) boundTexture_ = ~0u; // uploading bound it
        if (name != boundTexture_) {
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture_ = name;
        }
    }
    if (!attributesEnabled_) {
        glEnableVertexAttribArray(kPositionSlot);
        glEnableVertexAttribArray(kColorSlot);
        glEnableVertexAttribArray(kTexCoordSlot);
        attributesEnabled_ = true;
    }
    return true;
}

void Renderer::applyBlend(const BlendFunc& blend) {
    if (blendKnown_ && blend == boundBlend_) return;
    if (blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
        boundBlend_ = blend;
        blendKnown_ = true;
        return;
    }
    if (!blendKnown_ || boundBlend_ == BlendFunc::DISABLE) glEnable(GL_BLEND);
    glBlendFunc(blend.src, blend.dst);
    boundBlend_ = blend;
    blendKnown_ = true;
}

void Renderer::applyStencil(const StencilState& state) {
    if (state.enabled) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(state.func, state.ref, state.readMask);
        glStencilMask(state.writeMask);
        glStencilOp(state.stencilFail, state.depthFail, state.pass);
    } else {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
    }
    GLboolean write = state.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
}

void Renderer::applyTarget(const RenderTarget& target) {
    const bool redirected = drawingIntoStencilFrame_ && target.framebuffer == screen_.framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, redirected ? stencilFrame_->framebuffer() : target.framebuffer);
    glViewport(static_cast<GLint>(target.viewport.origin.x), static_cast<GLint>(target.viewport.origin.y),
               static_cast<GLsizei>(target.viewport.size.width), static_cast<GLsizei>(target.viewport.size.height));
}

// The off-screen span is drawn into the stencil frame (cleared to transparent within its bounds) and laid over the
// screen at its end: premultiplied "over" is associative, so the picture is the same as drawing it straight onto the
// screen. Inside a render target (which has its own stencil) nothing changes.
void Renderer::enterStencilFrame(const Rect& bounds) {
    if (screenHasStencil_ || targetStack_.empty() || targetStack_.back().framebuffer != screen_.framebuffer) return;
    if (!stencilFrame_) stencilFrame_ = std::make_unique<StencilFrame>();
    const Size surface = view_.getSurfaceSize();
    const bool made = stencilFrame_->ensureSize(static_cast<int>(surface.width), static_cast<int>(surface.height));
    boundTexture_ = ~0u; // making the frame bound its texture
    if (!made) return;
    drawingIntoStencilFrame_ = true;
    offscreenBounds_ = bounds;
    applyTarget(targetStack_.back());
    // Transparent, also when a flush in the middle of a scope comes back to it (the part before it is on the screen
    // already); the stencil is kept.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(bounds.origin.x), static_cast<GLint>(bounds.origin.y),
              static_cast<GLsizei>(bounds.size.width), static_cast<GLsizei>(bounds.size.height));
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    applyStencil(stencil_);
}

void Renderer::leaveStencilFrame() {
    drawingIntoStencilFrame_ = false;
    const Size surface = view_.getSurfaceSize();
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height));
    applyStencil({});
    projectionStack_.push_back(Mat4::orthographic(0, surface.width, 0, surface.height, -1, 1));
    modelViewStack_.push_back(Mat4::identity());
    matricesDirty_ = true;
    const Color4B white;
    const Rect& b = offscreenBounds_;
    const float u0 = b.getMinX() / surface.width, u1 = b.getMaxX() / surface.width;
    const float v0 = b.getMinY() / surface.height, v1 = b.getMaxY() / surface.height;
    const Vertex corners[4] = {{b.getMinX(), b.getMinY(), 0, white, u0, v0},
                               {b.getMaxX(), b.getMinY(), 0, white, u1, v0},
                               {b.getMinX(), b.getMaxY(), 0, white, u0, v1},
                               {b.getMaxX(), b.getMaxY(), 0, white, u1, v1}};
    static const GLushort indices[6] = {0, 1, 2, 2, 1, 3};
    glBindTexture(GL_TEXTURE_2D, stencilFrame_->texture());
    boundTexture_ = stencilFrame_->texture();
    if (b.size.width > 0 && b.size.height > 0)
        drawNow({nullptr, getProgram(Program::Kind::Texture), BlendFunc::ALPHA_PREMULTIPLIED}, corners, 4, indices,
                6);
    projectionStack_.pop_back();
    modelViewStack_.pop_back();
    matricesDirty_ = true;
    if (!targetStack_.empty()) applyTarget(targetStack_.back());
    applyStencil(stencil_);
}

void Renderer::resetStateCache() {
    boundProgram_ = 0;
    boundTexture_ = ~0u;
    blendKnown_ = false;
    matricesDirty_ = true;
    attributesEnabled_ = false;
}

void Renderer::ensureIndexBuffer(std::size_t quads) {
    if (quads <= indexBufferQuads_) return;
    std::size_t size = std::max<std::size_t>(quads, 1024);
    size = std::min(size, kMaxQuadsPerDraw);
    std::vector<GLushort> indices(size * 6);
    for (std::size_t q = 0; q < size; ++q) {
        auto base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base; i[1] = static_cast<GLushort>(base + 1); i[2] = static_cast<GLushort>(base + 2);
        i[3] = static_cast<GLushort>(base + 2); i[4] = static_cast<GLushort>(base + 1);
        i[5] = static_cast<GLushort>(base + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    indexBufferQuads_ = size;
}

const Mat4& Renderer::currentProjection() const {
    static const Mat4 none;
    return projectionStack_.empty() ? none : projectionStack_.back();
}

const Mat4& Renderer::currentModelView() const {
    static const Mat4 none;
    return modelViewStack_.empty() ? none : modelViewStack_.back();
}

const Renderer::RenderTarget& Renderer::currentTarget() const {
    return targetStack_.empty() ? screen_ : targetStack_.back();
}

// --- helpers --------------------------------------------------------------------------------------------------

Image* Renderer::readPixels(const Rect& pixels) {
    int x = static_cast<int>(pixels.origin.x), y = static_cast<int>(pixels.origin.y);
    int w = static_cast<int>(pixels.size.width), h = static_cast<int>(pixels.size.height);
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        log::error("renderer", "reading the frame buffer failed (GL error " + std::to_string(error) + ")");
        return nullptr;
    }
    Image* image = Image::createBlank(w, h);
    if (!image) return nullptr;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int r = 0; r < h; ++r)
        std::copy_n(&bottomUp[static_cast<std::size_t>(h - 1 - r) * row], row, image->getData() + r * row);
    return image;
}

Color4B Renderer::vertexColor(const Color3B& color, std::uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return {color.r, color.g, color.b, opacity};
    auto scale = [opacity](std::uint8_t c) { return static_cast<std::uint8_t>((c * opacity + 127) / 255); };
    return {scale(color.r), scale(color.g), scale(color.b), opacity};
}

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
