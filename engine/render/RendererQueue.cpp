#include "engine/render/Renderer.h"
#include "engine/render/RendererParts.h"

#include "engine/base/Log.h"
#include "engine/base/Precondition.h"

#include <algorithm>
#include <cstddef>

namespace engine {

using namespace renderer_parts;

namespace {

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

bool sameState(const Renderer::QuadState& a, Texture2D* texture, Program* program, const BlendFunc& blend,
               float threshold) {
    return a.texture == texture && a.program == program && a.blend == blend && a.alphaThreshold == threshold;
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

bool Renderer::acceptCommand(const char* what) {
    if (!flushing_) return true;
    log::error("renderer", std::string("a ") + what + " command was added during a flush and is dropped");
    return false;
}

void Renderer::addQuads(const QuadState& state, const Quad* quads, std::size_t count) {
    if (count == 0 || !quads || !acceptCommand("quad")) return;
    // A render target's texture kept past the context that made it draws nothing: a caller's mistake.
    if (state.texture && !ENGINE_EXPECTS(!state.texture->outlivedItsContext())) return;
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
    bool nearest = cull && texture && texture->isAntiAlias();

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
        nearest = nearest && landsOnePerPixel(quad, *texture);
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
            last.nearest = last.nearest && nearest;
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
    command.nearest = nearest;
    if (joinEarlierRun(command)) return;
    pushCommand(std::move(command));
}

// Only on the screen, outside every clip, target, matrix, override and prelude: there a part of the queue draws the
// same as the whole (what a queue mark may take back lies inside a clip).
bool Renderer::mayFlushPartOfFrame() const {
    return queuedNesting_ == 1 && queuedClipping_ == 0 && queuedScissors_ == 0 && preludeDepth_ == 0 && overrides_.empty() && !flushing_;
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
            earlier.nearest = earlier.nearest && run.nearest;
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
    if (inFrame_) frameClipped_ = true;
    pushCommand(Command{CommandType::BeginClipping});
}

void Renderer::endClipping() {
    if (!acceptCommand("clipping")) return;
    if (!ENGINE_EXPECTS(queuedClipping_ > 0)) return; // ended without being begun
    --queuedClipping_;
    pushCommand(Command{CommandType::EndClipping});
}

void Renderer::pushScissor(const Rect& world) {
    if (!acceptCommand("scissor")) return;
    ++queuedScissors_;
    Command command{CommandType::PushScissor};
    command.index = scissors_.size();
    scissors_.push_back(world);
    pushCommand(std::move(command));
}

void Renderer::popScissor() {
    if (!acceptCommand("scissor")) return;
    if (!ENGINE_EXPECTS(queuedScissors_ > 0)) return; // popped without a push
    --queuedScissors_;
    pushCommand(Command{CommandType::PopScissor});
}

void Renderer::dropQueuedSince(const QueueMark& mark) {
    if (flushing_ || mark.commands > commands_.size() || mark.quads > quads_.size()) return;
    while (commands_.size() > mark.commands) {
        const Command& command = commands_.back();
        switch (command.type) {
        case CommandType::ClearScreen: break;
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
        case CommandType::PushScissor: scissors_.resize(command.index); --queuedScissors_; break;
        case CommandType::PopScissor: ++queuedScissors_; break;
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

} // namespace engine
