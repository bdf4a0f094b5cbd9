/*
 * Fills a node's rectangle with one colour, using the node's own colour, opacity and content size
 * as its only state besides the blend function. Each draw reads the displayed values, so changes
 * on the node or cascaded from its parent show without any rebuilding.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/FrameServices.h"
#include "engine/render/Renderer.h"

#include <new>

namespace engine {

LayerColor* LayerColor::create() {
    return createInitialised(new (std::nothrow) LayerColor());
}

// The visible size is read once here; the layer does not follow a later change of it.
LayerColor* LayerColor::create(const Color4B& color) {
    Size visible = frameServices().metrics().visibleSize;
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createInitialised(new (std::nothrow) LayerColor(),
                             [&](LayerColor& made) { return made.initWithColor(color, width, height); });
}

// Without a given colour the layer is fully transparent black, so it covers the visible area but
// shows nothing until its opacity is raised.
bool LayerColor::init() {
    Size visible = frameServices().metrics().visibleSize;
    return initWithColor({0, 0, 0, 0}, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    if (!renderer || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    Quad quad = Renderer::transformedRect(transform, {0, 0, contentSize_.width, contentSize_.height});
    // A source factor of GL_ONE adds the colour as it is, so alpha has to be multiplied in
    // beforehand.
    Color4B color = Renderer::vertexColor(displayedColor_, displayedOpacity_, blend_.src == GL_ONE);
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    Renderer::QuadState state;
    state.blend = blend_;
    renderer->addQuad(state, quad);
}

} // namespace engine
