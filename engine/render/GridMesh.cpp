/*
 * Cuts a rectangle into a mesh of cells and turns it into projected, textured triangles. The base
 * constructor fixes the clamped size and one camera matrix; each grid then stores its corners
 * twice, as a movable set and an untouched original. When triangles are asked for, positions come
 * from the moved corners through project(), while texture coordinates come from the originals
 * through uvOf(), so the picture travels with its cells.
 */
#include "engine/render/GridMesh.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {
// Keeps the vertex count inside 16-bit indices whatever size a caller asks for.
constexpr int kMaxCellsPerSide = 100;
constexpr float kFieldOfView = 60;
constexpr float kBackShade = 0.8f;

GridSize clampSize(GridSize s) {
    return {std::clamp(s.columns, 1, kMaxCellsPerSide), std::clamp(s.rows, 1, kMaxCellsPerSide)};
}
} // namespace

GridMesh::GridMesh(GridSize size, Rect area) : size_(clampSize(size)), area_(area) {
    // At least 1 each, so an empty area still gives a non-zero distance and a finite aspect ratio.
    float w = std::max(area.size.width, 1.0f), h = std::max(area.size.height, 1.0f);
    // Half the height subtends half the view angle at this distance: a height of 600 gives 300 /
    // tan 30° ≈ 520.
    float distance = (h * 0.5f) / std::tan(degreesToRadians(kFieldOfView) * 0.5f);
    Vec3 centre{area.getMidX(), area.getMidY(), 0};
    Vec3 eye{centre.x, centre.y, distance};
    // The near plane sits at z = 0.99 × distance and the far one at z = -3 × distance; corners
    // moved beyond them leave the view range.
    viewProjection_ = Mat4::perspective(kFieldOfView, w / h, distance * 0.01f, distance * 4) *
                      Mat4::lookAt(eye, centre, {0, 1, 0});
}

Vec2 GridMesh::project(Vec3 point) const {
    Vec3 ndc = viewProjection_.transformPoint(point);
    return {area_.origin.x + (ndc.x + 1) * 0.5f * area_.size.width,
            area_.origin.y + (ndc.y + 1) * 0.5f * area_.size.height};
}

Vec2 GridMesh::uvOf(Vec3 original) const {
    float w = area_.size.width > 0 ? area_.size.width : 1, h = area_.size.height > 0 ? area_.size.height : 1;
    return {(original.x - area_.origin.x) / w, (original.y - area_.origin.y) / h};
}

// --- Grid3D --------------------------------------------------------------------------------------------------

Grid3D::Grid3D(GridSize size, Rect area) : GridMesh(size, area) {
    float stepX = area_.size.width / size_.columns, stepY = area_.size.height / size_.rows;
    // Row by row, as index() expects: with 2 columns, vertex (1, 1) is number 1 * 3 + 1 = 4.
    for (int j = 0; j <= size_.rows; ++j)
        for (int i = 0; i <= size_.columns; ++i)
            original_.push_back({area_.origin.x + i * stepX, area_.origin.y + j * stepY, 0});
    vertices_ = original_;
}

GridTriangles Grid3D::triangles() const {
    GridTriangles out;
    out.vertices.reserve(vertices_.size());
    for (std::size_t k = 0; k < vertices_.size(); ++k)
        out.vertices.push_back({project(vertices_[k]), uvOf(original_[k])});
    for (int j = 0; j < size_.rows; ++j)
        for (int i = 0; i < size_.columns; ++i) {
            // At most 101 × 101 = 10201 vertices exist, so the casts lose nothing. The two
            // triangles share the diagonal from a to d.
            auto a = static_cast<std::uint16_t>(index(i, j)), b = static_cast<std::uint16_t>(index(i + 1, j));
            auto c = static_cast<std::uint16_t>(index(i, j + 1)), d = static_cast<std::uint16_t>(index(i + 1, j + 1));
            out.indices.insert(out.indices.end(), {a, b, d, a, d, c});
        }
    return out;
}

// --- TiledGrid3D ---------------------------------------------------------------------------------------------

TiledGrid3D::TiledGrid3D(GridSize size, Rect area) : GridMesh(size, area) {
    float stepX = area_.size.width / size_.columns, stepY = area_.size.height / size_.rows;
    for (int j = 0; j < size_.rows; ++j)
        for (int i = 0; i < size_.columns; ++i) {
            float x0 = area_.origin.x + i * stepX, y0 = area_.origin.y + j * stepY;
            original_.push_back({{{x0, y0, 0}, {x0 + stepX, y0, 0}, {x0, y0 + stepY, 0}, {x0 + stepX, y0 + stepY, 0}}});
        }
    tiles_ = original_;
}

GridTriangles TiledGrid3D::triangles() const {
    std::vector<std::size_t> order(tiles_.size());
    std::iota(order.begin(), order.end(), 0);
    auto depth = [this](std::size_t k) {
        const Quad& q = tiles_[k];
        return q.corners[0].z + q.corners[1].z + q.corners[2].z + q.corners[3].z;
    };
    // Smaller z is farther from the viewer and goes first; the stable sort keeps tiles of equal
    // depth, such as those of a flat grid, in storage order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth(a) < depth(b); });
    GridTriangles out;
    out.vertices.reserve(tiles_.size() * 4);
    out.indices.reserve(tiles_.size() * 6);
    for (std::size_t k : order) {
        // Four fresh vertices per tile: at 100 × 100 tiles the last base is 39996, within 16 bits.
        auto base = static_cast<std::uint16_t>(out.vertices.size());
        Vec2 p[4];
        for (int c = 0; c < 4; ++c) p[c] = project(tiles_[k].corners[c]);
        // Lower left, lower right, upper right turn counter-clockwise on the front; clockwise means the back shows.
        bool back = (p[1] - p[0]).cross(p[3] - p[0]) < 0;
        for (int c = 0; c < 4; ++c)
            out.vertices.push_back({p[c], uvOf(original_[k].corners[c]), back ? kBackShade : 1.0f});
        auto corner = [base](int c) { return static_cast<std::uint16_t>(base + c); };
        out.indices.insert(out.indices.end(), {corner(0), corner(1), corner(3), corner(0), corner(3), corner(2)});
    }
    return out;
}

} // namespace engine
