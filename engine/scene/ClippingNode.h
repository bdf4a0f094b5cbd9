#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace engine {

// Draws its children only where its stencil node draws (or, inverted, only where it does not). The stencil is any
// node (a sprite, or a layer of sprites); it is drawn into the stencil buffer only, never seen. With an alpha
// threshold below 1, only the stencil's pixels whose alpha is above the threshold count (a sprite's outline, not its
// rectangle); 1 uses the stencil's whole geometry. Clipping nodes nest: each level takes one of the 8 stencil bits,
// and a child of an inner one shows only where every level lets it through. A ninth level draws unclipped (logged).
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    // The stencil is not a child, but it lives with the node (its actions run while the node is on stage).
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) override;

    // A render target has a stencil buffer of its own: drawing into one starts a fresh set of levels, and its end
    // restores the levels (and the stencil test) of the target outside.
    static void beginTargetScope(Renderer& renderer);
    static void endTargetScope(Renderer& renderer);

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

} // namespace engine
