/*
 * Deforms the content of a NodeGrid by moving the points of a mesh on each update. On start the
 * subclass builds the mesh through makeGrid and it is handed to the host node; stop, or the
 * destructor, releases it. Each update computes from the original points and not from the last
 * result, so errors do not add up and the shape depends on the progress alone. Liquid moves the
 * vertices of a Grid3D, and PageTurn3D moves separate tiles of a TiledGrid3D.
 */
#include "engine/actions/GridActions.h"

#include "engine/base/Log.h"
#include "engine/scene/NodeGrid.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

// --- GridAction ----------------------------------------------------------------------------------------------

GridAction::~GridAction() { detach(); }

bool GridAction::initWithSize(float duration, GridSize gridSize) {
    gridSize_ = gridSize;
    return initWithDuration(duration);
}

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* host = dynamic_cast<NodeGrid*>(target);
    if (!host) {
        log::warn("grid", "a grid action needs a NodeGrid as its target; it only waits out its time");
        return;
    }
    Rect area = host->getGridArea();
    // A repeat starts the action again on the same node: reuse the grid when nothing about it changed.
    if (grid_ && grid_->area() == area && host_.get() == host) grid_->restore();
    else grid_ = makeGrid(area);
    // This comes after the choice of grid, which still compares with the old host. The old node
    // must be released before host_ is overwritten, or detach would no longer know it.
    if (host_.get() != host) {
        detach();
        host_ = host;
    }
    host->setGrid(grid_, this);
}

void GridAction::stop() {
    detach();
    ActionInterval::stop();
}

void GridAction::detach() {
    if (!host_) return;
    // Emptying host_ first makes a second detach do nothing, as when the destructor follows stop,
    // and the local reference keeps the node alive during the call.
    RefPtr<NodeGrid> host = std::move(host_);
    host->releaseGrid(this);
}

// --- Liquid --------------------------------------------------------------------------------------------------

Liquid* Liquid::create(float duration, GridSize gridSize, unsigned waves, float amplitude) {
    return createInitialised(new (std::nothrow) Liquid(), [&](Liquid& made) {
        made.waves_ = waves;
        made.amplitude_ = amplitude;
        return made.initWithSize(duration, gridSize);
    });
}

Liquid* Liquid::clone() const {
    Liquid* a = create(duration_, gridSize_, waves_, amplitude_);
    // The rate is not a parameter of create, so it has to be copied separately.
    if (a) a->amplitudeRate_ = amplitudeRate_;
    return a;
}

std::shared_ptr<GridMesh> Liquid::makeGrid(Rect area) const { return std::make_shared<Grid3D>(gridSize_, area); }

void Liquid::update(float t) {
    // The cast relies on makeGrid of this class building a Grid3D, so the two must change
    // together.
    auto* g = static_cast<Grid3D*>(grid());
    if (!g) return;
    // The phase makes one full turn per wave: 3 waves reach 3π at t = 0.5 and 6π at t = 1. The
    // position term is there at t = 0 too, so the picture is already displaced at the start.
    const float phase = t * kPi * static_cast<float>(waves_) * 2;
    const float reach = amplitude_ * amplitudeRate_;
    const GridSize& size = g->gridSize();
    // With 4 columns i runs from 1 to 3; a grid with a single column or row has no inner vertices
    // and stays still.
    for (int i = 1; i < size.columns; ++i)
        for (int j = 1; j < size.rows; ++j) {
            Vec3 v = g->originalVertex(i, j);
            v.x += std::sin(phase + v.x * 0.01f) * reach;
            v.y += std::sin(phase + v.y * 0.01f) * reach;
            g->setVertex(i, j, v);
        }
}

// --- PageTurn3D ----------------------------------------------------------------------------------------------

PageTurn3D* PageTurn3D::create(float duration, GridSize gridSize) {
    return createInitialised(new (std::nothrow) PageTurn3D(),
                             [&](PageTurn3D& made) { return made.initWithSize(duration, gridSize); });
}

PageTurn3D* PageTurn3D::clone() const { return create(duration_, gridSize_); }

std::shared_ptr<GridMesh> PageTurn3D::makeGrid(Rect area) const {
    return std::make_shared<TiledGrid3D>(gridSize_, area);
}

Vec3 PageTurn3D::curl(Vec3 p, const Rect& page, float t) {
    // The fold runs at 25° to the vertical so the lower-right corner leads; `n` points from the fold into the part
    // being lifted.
    const Vec2 n{std::cos(degreesToRadians(-25)), std::sin(degreesToRadians(-25))};
    // The roll scales with the longer side: a page of 1000 by 500 gets a radius of 80.
    const float radius = 0.08f * std::max(page.size.width, page.size.height);
    auto along = [&](float x, float y) { return x * n.x + y * n.y; };
    float corners[4] = {along(page.getMinX(), page.getMinY()), along(page.getMaxX(), page.getMinY()),
                        along(page.getMinX(), page.getMaxY()), along(page.getMaxX(), page.getMaxY())};
    float first = *std::max_element(corners, corners + 4); // the lower-right corner
    float last = *std::min_element(corners, corners + 4);  // the upper-left corner
    // At the end even the roll itself has passed the upper-left corner.
    float end = last - radius - 0.02f * (first - last);
    // For a page of 1000 by 500 at the origin the fold slides from about 906 at t = 0 to about
    // -314 at t = 1, measured along n.
    float fold = first + (end - first) * std::clamp(t, 0.0f, 1.0f);

    float d = along(p.x, p.y) - fold;
    // Points the fold has not reached yet stay flat.
    if (d <= 0) return p;
    Vec2 foot = Vec2{p.x, p.y} - n * d;
    // The distance past the fold is wound round the cylinder as arc length, so the paper does not
    // stretch. At a quarter turn the point is one radius beyond the fold and one radius high; at
    // half a turn it is right above the fold at twice the radius, where the flat part below takes
    // over without a jump.
    float angle = d / radius;
    if (angle <= kPi) {
        Vec2 q = foot + n * (radius * std::sin(angle));
        return {q.x, q.y, radius * (1 - std::cos(angle))};
    }
    // Past half a turn the page lies face down on top of itself, heading back over the fold.
    Vec2 q = foot - n * (d - kPi * radius);
    return {q.x, q.y, 2 * radius};
}

void PageTurn3D::update(float t) {
    auto* g = static_cast<TiledGrid3D*>(grid());
    if (!g) return;
    const GridSize& size = g->gridSize();
    for (int j = 0; j < size.rows; ++j)
        for (int i = 0; i < size.columns; ++i) {
            TiledGrid3D::Quad q = g->originalTile(i, j);
            // The result depends only on the point, the page and t, so corners that neighbouring
            // tiles share in the flat page stay together.
            for (Vec3& c : q.corners) c = curl(c, g->area(), t);
            g->setTile(i, j, q);
        }
}

} // namespace engine
