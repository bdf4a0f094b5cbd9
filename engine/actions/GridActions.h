#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GridMesh.h"

#include <memory>

namespace engine {

class NodeGrid;

// Actions that deform the picture of a NodeGrid's content through a grid. Run on any other node they log a warning
// and only run out their time. The grid exists while the action runs; when the action stops or ends (or is removed,
// also from inside a repeat) the NodeGrid draws its content flat again. Timing is the same whether or not anything
// is drawn (logic-only runs compute the grid and skip drawing).
class GridAction : public ActionInterval {
public:
    ~GridAction() override;
    const GridSize& getGridSize() const { return gridSize_; }
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    bool initWithSize(float duration, GridSize gridSize);
    virtual std::shared_ptr<GridMesh> makeGrid(Rect area) const = 0;
    // The grid of the running action, or null (not on a NodeGrid).
    GridMesh* grid() const { return grid_.get(); }
    void detach();

    GridSize gridSize_;
    RefPtr<NodeGrid> host_;
    std::shared_ptr<GridMesh> grid_;
};

// The liquid wave: every vertex inside the border (the border stays put, so the picture keeps its outline) moves,
// for progress t in [0, 1] and original position (x, y) in design units, to
//   x + sin(t·π·waves·2 + x·0.01) · amplitude · amplitudeRate,
//   y + sin(t·π·waves·2 + y·0.01) · amplitude · amplitudeRate.
class Liquid : public GridAction {
public:
    static Liquid* create(float duration, GridSize gridSize, unsigned waves, float amplitude);
    Liquid* clone() const override;
    void update(float t) override;

    float getAmplitude() const { return amplitude_; }
    void setAmplitudeRate(float rate) { amplitudeRate_ = rate; }
    float getAmplitudeRate() const { return amplitudeRate_; }

protected:
    std::shared_ptr<GridMesh> makeGrid(Rect area) const override;

private:
    unsigned waves_ = 0;
    float amplitude_ = 0;
    float amplitudeRate_ = 1;
};

// A page curling away from its lower-right corner over a tiled grid: the page rolls round a cylinder whose axis
// sweeps from that corner past the upper-left one, the rolled part lying face down on top; seen through a
// perspective camera. At t = 0 the page is flat; at t = 1 it has left the picture entirely.
class PageTurn3D : public GridAction {
public:
    static PageTurn3D* create(float duration, GridSize gridSize);
    PageTurn3D* clone() const override;
    void update(float t) override;

    // Where one point of the flat page goes at progress t (the curl on its own, for tests and other meshes).
    static Vec3 curl(Vec3 flatPoint, const Rect& page, float t);

protected:
    std::shared_ptr<GridMesh> makeGrid(Rect area) const override;
};

} // namespace engine
