#pragma once
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/director/TransitionScene.h"

namespace engine {

class LayerColor;
class NodeGrid;

// The page turn: forward, the outgoing screen's page curls away from its lower-right corner and reveals the
// incoming one (PageTurn3D on a tiled grid); backwards, the incoming page uncurls onto the outgoing one.
class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* inScene, bool backwards);
    bool initWithDuration(float duration, Scene* inScene, bool backwards);

    bool isBackwards() const { return backwards_; }
    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) override;

protected:
    TransitionPageTurn() = default;
    void startEffect() override;
    bool incomingOnTop() const override { return backwards_; }

private:
    bool backwards_ = false;
    RefPtr<NodeGrid> page_; // draws the turning page's scene through the grid
};

// Fades the outgoing screen to a colour in the first half, then the incoming one in from it in the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color = Color3B::black());
    bool initWithDuration(float duration, Scene* inScene, const Color3B& color);

    const Color3B& getColor() const { return color_; }

protected:
    TransitionFade() = default;
    void startEffect() override;

private:
    Color3B color_;
    RefPtr<LayerColor> veil_;
};

} // namespace engine
