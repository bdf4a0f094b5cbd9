// Grid actions on a NodeGrid in logic-only runs (null view): the liquid wave's vertices, the page curl, and the grid
// living exactly as long as its action.
#include "EffectsTestSupport.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/GridActions.h"
#include "engine/director/Director.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr int kLiquidTag = 2100;

// Puts a NodeGrid into a scene run by a driver of its own, so time moves only when a test steps or
// advances it.
class GridActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        driver_.director().runWithScene(scene_);
        grid_ = NodeGrid::create();
        scene_->addChild(grid_);
        // One frame passes with the scene in place before a test adds its first action.
        driver_.step();
    }

    HeadlessDriver driver_;
    // Plain pointers that own nothing: the node is held by the scene it was added to, and the
    // scene by the director running it.
    Scene* scene_ = nullptr;
    NodeGrid* grid_ = nullptr;
};

TEST_F(GridActionsTest, LiquidMovesInnerVerticesByTheWaveFormulaAndKeepsTheBorder) {
    // Four seconds, 4 by 4 cells, 8 waves and an amplitude of 7, the numbers the expected values
    // below are built from.
    grid_->runAction(Liquid::create(4.0f, {4, 4}, 8, 7.0f));
    driver_.advance(2.0); // half-way
    auto* mesh = dynamic_cast<Grid3D*>(grid_->getGrid());
    ASSERT_NE(mesh, nullptr);
    // The node was given no size, and the mesh spans the whole 640 by 960 view.
    EXPECT_EQ(mesh->area(), (Rect{0, 0, 640, 960}));
    // Progress 0.5 times 8 waves of 2 pi each is 8 pi, a whole number of turns, so what is left of
    // the wave is sin(0.01 * coordinate).
    const float phase = 0.5f * kPi * 8 * 2;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            Vec3 o = mesh->originalVertex(i, j), v = mesh->vertex(i, j);
            // 4 by 4 cells have 25 vertices; 16 of them lie on the edge and must stay put, leaving
            // 9 to move.
            bool border = i == 0 || j == 0 || i == 4 || j == 4;
            // Each axis is shifted by its own coordinate only. At x = 320 the shift is 7 *
            // sin(3.2), about -0.41.
            Vec3 wave{o.x + std::sin(phase + o.x * 0.01f) * 7, o.y + std::sin(phase + o.y * 0.01f) * 7, 0};
            Vec3 expected = border ? o : wave;
            EXPECT_NEAR(v.x, expected.x, 1e-3) << i << "," << j;
            EXPECT_NEAR(v.y, expected.y, 1e-3) << i << "," << j;
            EXPECT_EQ(v.z, 0);
        }
    // Something did move: sin(8π + 1.6) is nearly 1, so the vertex at x = 160 is almost the full amplitude over.
    EXPECT_NEAR(mesh->vertex(1, 1).x, 160 + 7, 0.1);
}

TEST_F(GridActionsTest, TaggedRepeatingWaveKeepsItsGridUntilStoppedByTag) {
    Action* wave = RepeatForever::create(Liquid::create(4.0f, {4, 4}, 8, 7.0f));
    // The tag goes on the repeat, which is the action the node runs, and not on the wave inside
    // it.
    wave->setTag(kLiquidTag);
    grid_->runAction(wave);
    // One round lasts 4 s, so the grid has to survive the change from the first round to the
    // second.
    driver_.advance(5.0); // into the second round
    ASSERT_NE(grid_->getGrid(), nullptr);
    ASSERT_NE(grid_->getActionByTag(kLiquidTag), nullptr);

    // Paused: the grid stays as it is.
    grid_->pause();
    // A copy of the vertex, which stays as it was while the mesh goes on moving.
    Vec3 held = static_cast<Grid3D*>(grid_->getGrid())->vertex(1, 1);
    driver_.advance(0.5);
    EXPECT_EQ(static_cast<Grid3D*>(grid_->getGrid())->vertex(1, 1), held);
    grid_->resume();
    driver_.advance(0.25); // half a wave period (4 s / 8 waves)
    // The held vertex is near the crest, about 7 to the right of x = 160; half a period turns the
    // sine's sign and takes it about as far to the left. After a whole period it would be back
    // where it was.
    EXPECT_NE(static_cast<Grid3D*>(grid_->getGrid())->vertex(1, 1), held);

    grid_->stopActionByTag(kLiquidTag);
    // One frame runs between the stop and the checks, so they do not ask for the grid to vanish
    // within the call itself.
    driver_.step();
    EXPECT_EQ(grid_->getActionByTag(kLiquidTag), nullptr);
    EXPECT_EQ(grid_->getGrid(), nullptr) << "with its action gone the content draws flat again";
}

TEST_F(GridActionsTest, AnEndedActionReleasesItsGridButNotANewerOne) {
    grid_->runAction(Liquid::create(0.5f, {4, 4}, 2, 5.0f));
    driver_.advance(0.25);
    EXPECT_NE(grid_->getGrid(), nullptr);
    // 0.55 s in total, a little past the end of the 0.5 s wave.
    driver_.advance(0.3);
    EXPECT_EQ(grid_->getGrid(), nullptr);

    // A second action takes over the node's grid; the first one ending must not take it away.
    grid_->runAction(Liquid::create(0.5f, {4, 4}, 2, 5.0f));
    driver_.advance(0.25);
    grid_->runAction(PageTurn3D::create(1.0f, {8, 8}));
    // The wave ends half-way through this stretch, while the one-second page turn still has half
    // its time to go.
    driver_.advance(0.5);
    // The cast checks the kind of grid as well as its presence: it must be the one the page turn
    // put in.
    EXPECT_NE(dynamic_cast<TiledGrid3D*>(grid_->getGrid()), nullptr);
}

TEST_F(GridActionsTest, OnAPlainNodeAGridActionOnlyWaitsOutItsTime) {
    // Capturing starts before runAction, because the message is expected at once, before any frame
    // has run.
    LogCapture log;
    Node* plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(Liquid::create(0.5f, {4, 4}, 2, 5.0f));
    EXPECT_TRUE(log.contains("NodeGrid"));
    driver_.advance(0.25);
    // The action still takes up its full duration, so whatever is timed after it on such a node is
    // not brought forward.
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    driver_.advance(0.3);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(GridActionsTest, PageCurlStartsFlatAndEndsOffThePage) {
    const Rect page{0, 0, 640, 960};
    auto onPage = [&](Vec2 p) { return page.containsPoint(p); };
    // Serves only for its projection here; the points are bent by the static curl function and not
    // by a running action.
    TiledGrid3D mesh({12, 16}, page);
    for (int j = 0; j <= 16; ++j)
        for (int i = 0; i <= 12; ++i) {
            Vec3 p{i * 640.0f / 12, j * 960.0f / 16, 0};
            // Exact equality: at progress 0 the curl must hand the point back untouched.
            EXPECT_EQ(PageTurn3D::curl(p, page, 0), p);
            Vec3 gone = PageTurn3D::curl(p, page, 1);
            // Judged after projection, because a lifted point appears somewhere other than its own
            // x and y.
            EXPECT_FALSE(onPage(mesh.project(gone))) << i << "," << j;
        }
    // Half-way: the lower-right corner has been lifted off, the upper-left one not yet.
    Vec3 lowerRight = PageTurn3D::curl({640, 0, 0}, page, 0.5f);
    Vec3 upperLeft = PageTurn3D::curl({0, 960, 0}, page, 0.5f);
    // A positive z is towards the viewer, the direction in which projected points spread apart.
    EXPECT_GT(lowerRight.z, 0);
    EXPECT_LT(lowerRight.x, 640);
    EXPECT_EQ(upperLeft, (Vec3{0, 960, 0}));
}

TEST(GridMesh, AFlatGridProjectsOntoItsRectangleAndRaisedPointsSpreadOut) {
    // The rectangle starts at y = 40 and not at 0, so a projection that ignores the origin would
    // fail. Its top is 920 and its centre (320, 480).
    const Rect area{0, 40, 640, 880};
    Grid3D mesh({4, 4}, area);
    for (Vec2 p : {Vec2{0, 40}, Vec2{640, 920}, Vec2{320, 480}, Vec2{100, 700}}) {
        Vec2 q = mesh.project({p.x, p.y, 0});
        EXPECT_NEAR(q.x, p.x, 0.01);
        EXPECT_NEAR(q.y, p.y, 0.01);
    }
    // This point is right of and above the centre, and perspective pushes raised points away from
    // the centre, so both coordinates grow.
    Vec2 raised = mesh.project({600, 880, 100});
    EXPECT_GT(raised.x, 600);
    EXPECT_GT(raised.y, 880);
    GridTriangles flat = mesh.triangles();
    // Neighbouring cells share their corners: 5 * 5 vertices, and 16 cells of two triangles each
    // for the indices.
    EXPECT_EQ(flat.vertices.size(), 25u);
    EXPECT_EQ(flat.indices.size(), 16u * 6);
    // The last vertex is the upper right corner, so the texture is spread once over the whole
    // mesh.
    EXPECT_TRUE(nearlyEqual(flat.vertices.back().uv, {1, 1}));
}

} // namespace
