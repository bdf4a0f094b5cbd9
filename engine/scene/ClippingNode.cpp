#include "engine/scene/ClippingNode.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <new>
#include <vector>

namespace engine {

namespace {
constexpr int kStencilBits = 8;

// The content states of the clipping levels open right now, one list per render target being drawn into. States are
// queued with the commands, so this follows the scene walk, not the later flush.
std::vector<std::vector<StencilState>>& levelStack() {
    static std::vector<std::vector<StencilState>> stack(1);
    return stack;
}

std::vector<StencilState>& currentLevels() {
    auto& stack = levelStack();
    if (stack.empty()) stack.emplace_back();
    return stack.back();
}

StencilState stateOutside(const std::vector<StencilState>& levels) {
    return levels.empty() ? StencilState{} : levels.back();
}
} // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = createInitialised(new (std::nothrow) ClippingNode());
    if (node) node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    if (stencil_ && running_) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    if (stencil_ && running_) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::beginTargetScope(Renderer& renderer) {
    levelStack().emplace_back();
    renderer.addStencilState({});
}

void ClippingNode::endTargetScope(Renderer& renderer) {
    auto& stack = levelStack();
    if (stack.size() > 1) stack.pop_back();
    renderer.addStencilState(stateOutside(currentLevels()));
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    if (!visible_) return;
    std::vector<StencilState>& levels = currentLevels();
    const int level = static_cast<int>(levels.size());
    if (!renderer) {
        Node::visit(renderer, parentTransform, parentFlags); // logic-only runs still walk the tree
        return;
    }
    if (!stencil_ || !stencil_->isVisible()) {
        // No shape: nothing passes, so only an inverted node shows its content.
        if (inverted_) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (level >= kStencilBits) {
        log::warn("clipping", "more than 8 nested clipping nodes; drawn unclipped");
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const GLuint bit = 1u << level;
    const GLuint below = bit - 1;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    std::uint32_t flags = parentFlags | (transformDirty_ ? kTransformDirty : 0u);

    // 1. This level's bit: all clear, or all set when inverted. Only this bit is touched.
    const Renderer::QueueMark beforeStencil = renderer->queueMark();
    renderer->beginClipping();
    const GLint initial = inverted_ ? static_cast<GLint>(bit) : 0;
    renderer->addClear(kClearStencil, {}, 1, initial, bit);

    // 2. The stencil shape flips the bit where it draws; no colour is written.
    StencilState shape;
    shape.enabled = true;
    shape.func = GL_NEVER;
    shape.ref = static_cast<GLint>(bit);
    shape.readMask = bit;
    shape.writeMask = bit;
    shape.stencilFail = inverted_ ? GL_ZERO : GL_REPLACE;
    shape.colorWrite = false;
    renderer->addStencilState(shape);
    const Renderer::QueueMark shapeStart = renderer->queueMark();
    const bool alphaTest = alphaThreshold_ < 1;
    if (alphaTest)
        renderer->pushProgramOverride(renderer->getProgram(Program::Kind::TextureColorAlphaTest), alphaThreshold_);
    stencil_->visit(renderer, world, flags);
    if (alphaTest) renderer->popProgramOverride();
    if (inverted_ && !renderer->queuedSince(shapeStart)) {
        // The shape drew nothing (an eaten food without bites yet): everything passes, so no stencil is needed and
        // the content batches with what is around it.
        renderer->dropQueuedSince(beforeStencil);
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }

    // 3. Content where this bit and every outer level's bit are set.
    StencilState content;
    content.enabled = true;
    content.func = GL_EQUAL;
    content.ref = static_cast<GLint>(bit | below);
    content.readMask = bit | below;
    content.writeMask = 0;
    renderer->addStencilState(content);
    levels.push_back(content);
    const Renderer::QueueMark contentStart = renderer->queueMark();
    Node::visit(renderer, parentTransform, parentFlags);

    // 4. Back to the level outside (the list may have been reallocated by nested targets: look it up again).
    std::vector<StencilState>& after = currentLevels();
    if (!after.empty()) after.pop_back();
    if (!renderer->queuedSince(contentStart)) {
        // No content drew anything (a lollipop not decorated yet): the stencil work shows nothing, leave it out.
        renderer->dropQueuedSince(beforeStencil);
        return;
    }
    renderer->addStencilState(stateOutside(after));
    renderer->endClipping();
}

} // namespace engine
