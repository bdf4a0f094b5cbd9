#pragma once
#include "engine/render/RenderTypes.h"
#include "engine/scene/Scene.h"

namespace engine {

// A layer filled with one colour (its content size, the visible size by default). Colour and opacity are the node's:
// `create(Color4B)` sets both, and cascaded values from the parent apply.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize({width, contentSize_.height}); }
    void changeHeight(float height) { setContentSize({contentSize_.width, height}); }
    void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    LayerColor() = default;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace engine
