#pragma once
#include "engine/base/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

// Grid size in cells.
struct GridSize {
    int columns = 1, rows = 1;
    constexpr bool operator==(const GridSize&) const = default;
};

// A textured triangle mesh ready to draw: 2D positions (after the grid's projection) and texture coordinates
// (0, 0 at the lower left of the captured picture, 1, 1 at the upper right), a brightness (below 1 where the back
// of a turned page shows), three indices per triangle, back to front.
struct GridTriangles {
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        float shade = 1;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The picture of a rectangle cut into cells whose corners grid actions move in 3D. Positions are in the units of
// the rectangle (design units for a grid over the screen), z towards the viewer.
class GridMesh {
public:
    virtual ~GridMesh() = default;

    const GridSize& gridSize() const { return size_; }
    const Rect& area() const { return area_; }
    // Puts every vertex back where it started.
    virtual void restore() = 0;
    // Projects the mesh as a camera in front of the rectangle's centre sees it: 60° vertical field of view, at the
    // distance where z = 0 maps one to one onto the rectangle (so a flat grid draws exactly like the picture).
    virtual GridTriangles triangles() const = 0;
    // Maps a 3D point through that camera back into the rectangle's 2D units.
    Vec2 project(Vec3 point) const;

protected:
    GridMesh(GridSize size, Rect area);
    Vec2 uvOf(Vec3 original) const;

    GridSize size_;
    Rect area_;
    Mat4 viewProjection_;
};

// Cells share their corners: (columns + 1) x (rows + 1) vertices; the picture bends but never tears.
class Grid3D final : public GridMesh {
public:
    Grid3D(GridSize size, Rect area);

    Vec3 vertex(int i, int j) const { return vertices_[index(i, j)]; }
    Vec3 originalVertex(int i, int j) const { return original_[index(i, j)]; }
    void setVertex(int i, int j, Vec3 v) { vertices_[index(i, j)] = v; }
    void restore() override { vertices_ = original_; }
    GridTriangles triangles() const override;

private:
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(j) * (size_.columns + 1) + i; }
    std::vector<Vec3> vertices_, original_;
};

// Each cell has its own four corners, so cells can part and overlap (a page curling over itself). Cells are drawn
// back to front by their mean depth, so no depth buffer is needed; a cell seen from behind is drawn darker.
class TiledGrid3D final : public GridMesh {
public:
    // Corners in the order lower left, lower right, upper left, upper right.
    struct Quad {
        Vec3 corners[4];
    };
    TiledGrid3D(GridSize size, Rect area);

    const Quad& tile(int i, int j) const { return tiles_[index(i, j)]; }
    const Quad& originalTile(int i, int j) const { return original_[index(i, j)]; }
    void setTile(int i, int j, const Quad& q) { tiles_[index(i, j)] = q; }
    void restore() override { tiles_ = original_; }
    GridTriangles triangles() const override;

private:
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(j) * size_.columns + i; }
    std::vector<Quad> tiles_, original_;
};

} // namespace engine
