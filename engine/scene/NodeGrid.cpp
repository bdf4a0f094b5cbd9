/*
 * Draws content through a deformed mesh by way of an off-screen capture, or directly when there is
 * no grid, renderer or usable capture. visit() has prepareCapture() supply a picture of the right
 * pixel size, fills it through visitContent(), then queues the mesh in drawMesh(). The captured_
 * flag ties these together: a change of grid, still setting or capture size clears it, and still
 * content is redrawn only while it is clear.
 */
#include "engine/scene/NodeGrid.h"

#include "engine/base/FrameServices.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/RenderTexture.h"

#include <cmath>
#include <new>

namespace engine {

NodeGrid* NodeGrid::create() {
    return createInitialised(new (std::nothrow) NodeGrid());
}

NodeGrid::~NodeGrid() = default;

Rect NodeGrid::getGridArea() const {
    ViewMetrics view = frameServices().metrics();
    return {view.visibleOrigin, view.visibleSize};
}

void NodeGrid::setContentStill(bool still) {
    contentStill_ = still;
    // Cleared even when the value is unchanged, so calling this again forces still content to be
    // captured afresh.
    captured_ = false;
}

void NodeGrid::setGrid(std::shared_ptr<GridMesh> grid, const Action* owner) {
    captured_ = false;
    grid_ = std::move(grid);
    gridOwner_ = grid_ ? owner : nullptr;
}

void NodeGrid::releaseGrid(const Action* owner) {
    // If A installs a grid and B then replaces it, A's late release stops here and B's grid stays.
    if (owner != gridOwner_) return; // a newer action owns the grid now
    grid_.reset();
    gridOwner_ = nullptr;
    captured_ = false;
}

void NodeGrid::visitContent(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    // The qualified call runs the base walk; a plain visit() would re-enter the override and
    // recurse.
    Node::visit(renderer, parentTransform, parentFlags);
    // The target is no child, so the base walk misses it and this node's transform must be applied
    // by hand.
    if (target_) target_->visit(renderer, parentTransform * getNodeToParentTransform(), parentFlags);
}

bool NodeGrid::prepareCapture(const Rect& area) {
    float scale = frameServices().metrics().contentScale;
    // Points become whole pixels, at least 1: a width of 320.4 at scale 2 gives 640.8, hence 641.
    int wide = std::max(1, static_cast<int>(std::lround(area.size.width * scale)));
    int high = std::max(1, static_cast<int>(std::lround(area.size.height * scale)));
    if (!capture_ || capture_->getPixelsWide() != wide || capture_->getPixelsHigh() != high) {
        if (wide == failedWide_ && high == failedHigh_) return false;
        // A new picture starts without the content, so even still content must be drawn again.
        captured_ = false;
        capture_ = RenderTexture::create(wide, high);
        if (!capture_) {
            failedWide_ = wide;
            failedHigh_ = high;
            return false;
        }
    }
    capture_->setDrawArea(area);
    return true;
}

void NodeGrid::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    if (!visible_) return;
    if (!renderer || !grid_ || !prepareCapture(grid_->area())) {
        visitContent(renderer, parentTransform, parentFlags);
        return;
    }
    if (!contentStill_ || !captured_) {
        capture_->beginWithClear(0, 0, 0, 0);
        visitContent(renderer, parentTransform, parentFlags);
        capture_->end();
        captured_ = true;
    }
    drawMesh(*renderer);
}

void NodeGrid::drawMesh(Renderer& renderer) {
    GridTriangles mesh = grid_->triangles();
    std::vector<Vertex> vertices;
    vertices.reserve(mesh.vertices.size());
    // The captured picture's rows run bottom to top, as the mesh's v does.
    for (const GridTriangles::Vertex& v : mesh.vertices) {
        // The cast drops the fraction: 255 at shade 0.5 is 127.5, stored as 127.
        auto shaded = [&v](std::uint8_t c) { return static_cast<std::uint8_t>(c * v.shade); };
        Color3B tint{shaded(displayedColor_.r), shaded(displayedColor_.g), shaded(displayedColor_.b)};
        vertices.push_back({v.position.x, v.position.y, 0, Renderer::vertexColor(tint, displayedOpacity_, true), v.uv.x,
                            v.uv.y});
    }
    RefPtr<Texture2D> texture = capture_->getTexture();
    std::vector<std::uint16_t> indices = std::move(mesh.indices);
    // The command owns its vertices and indices and holds a reference to the texture, so replacing
    // the grid or capture before it runs does no harm.
    renderer.addCustomCommand([texture, vertices = std::move(vertices), indices = std::move(indices)](Renderer& r) {
        Renderer::QuadState state;
        state.texture = texture.get();
        r.drawNow(state, vertices.data(), vertices.size(), indices.data(), indices.size());
    });
}

} // namespace engine
