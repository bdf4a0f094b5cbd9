#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/GridMesh.h"
#include "engine/scene/Node.h"

#include <memory>

namespace engine {

class Action;
class RenderTexture;

// A node whose content is drawn through a grid while a grid action (Liquid, PageTurn3D) runs on it: the content is
// drawn into an off-screen picture of the visible screen, then that picture is drawn as the action's deformed mesh.
// Without a running grid action it draws its content like any node. The content is its children, plus a target
// node that is not one of them if set (a transition draws the outgoing scene this way).
//
// The grid covers the visible rectangle of the screen in world (design) coordinates, so a grid action's vertices
// are screen positions whatever the node's own position.
class NodeGrid : public Node {
public:
    static NodeGrid* create();

    void setTarget(Node* target) { target_ = target; }
    // Promises that the content does not change while a grid runs (a paused screen whose page turns): it is drawn
    // into the off-screen picture once, and that picture reused until the grid or the capture size changes.
    void setContentStill(bool still);
    bool isContentStill() const { return contentStill_; }
    Node* getTarget() const { return target_.get(); }

    // The grid of the running grid action; null when there is none.
    GridMesh* getGrid() const { return grid_.get(); }
    Rect getGridArea() const;

    // Called by grid actions: `owner` installs its grid, and releasing it (only the owner can) draws flat again.
    void setGrid(std::shared_ptr<GridMesh> grid, const Action* owner);
    void releaseGrid(const Action* owner);

    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) override;

protected:
    NodeGrid() = default;
    ~NodeGrid() override;

private:
    void visitContent(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags);
    bool prepareCapture(const Rect& area);
    void drawMesh(Renderer& renderer);

    RefPtr<Node> target_;
    std::shared_ptr<GridMesh> grid_;
    const Action* gridOwner_ = nullptr;
    RefPtr<RenderTexture> capture_;
    // A capture size the GL could not give: not asked for again every frame (the content is drawn unwarped).
    int failedWide_ = 0, failedHigh_ = 0;
    bool contentStill_ = false;
    bool captured_ = false; // the capture holds the content for the present grid
};

} // namespace engine
