// The design resolution on device frames: the part of the design area that shows (visible size and origin) and the
// mapping from frame pixels to design units.
#include "EngineTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"

using namespace engine;

namespace {

struct ResolutionCase {
    const char* what;
    Size frame;
    Size design;
    Size visible;
    Vec2 origin;
};

// Views made here without an engine are autoreleased; the pool is drained after each case.
class DesignResolutionTest : public ::testing::TestWithParam<ResolutionCase> {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_P(DesignResolutionTest, NoBorderShowsTheCentreOfTheDesignAtOneScale) {
    const ResolutionCase& c = GetParam();
    RefPtr<NullView> view = NullView::create(c.frame);
    view->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::NoBorder);
    const float tol = 0.01f;
    EXPECT_NEAR(c.visible.width, view->getVisibleSize().width, tol) << c.what;
    EXPECT_NEAR(c.visible.height, view->getVisibleSize().height, tol) << c.what;
    EXPECT_NEAR(c.origin.x, view->getVisibleOrigin().x, tol) << c.what;
    EXPECT_NEAR(c.origin.y, view->getVisibleOrigin().y, tol) << c.what;
    EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY()) << "one scale for both axes";

    // The frame's corners are the corners of the visible rectangle (frame y runs down).
    Vec2 lowerLeft = view->frameToDesign({0, c.frame.height});
    Vec2 upperRight = view->frameToDesign({c.frame.width, 0});
    EXPECT_NEAR(c.origin.x, lowerLeft.x, tol);
    EXPECT_NEAR(c.origin.y, lowerLeft.y, tol);
    EXPECT_NEAR(c.origin.x + c.visible.width, upperRight.x, tol);
    EXPECT_NEAR(c.origin.y + c.visible.height, upperRight.y, tol);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DesignResolutionTest,
    ::testing::Values(
        // 1080 x 1920 with 640 x 960: scale max(1.6875, 2) = 2, so 540 x 960 shows, 50 cut each side.
        ResolutionCase{"tall phone", {1080, 1920}, {640, 960}, {540, 960}, {50, 0}},
        // 1536 x 2048: scale max(2.4, 2.133) = 2.4, 640 x 853.33 shows, 53.33 cut top and bottom.
        ResolutionCase{"tablet", {1536, 2048}, {640, 960}, {640, 853.333f}, {0, 53.333f}},
        ResolutionCase{"same aspect", {1280, 1920}, {640, 960}, {640, 960}, {0, 0}},
        // The design first stretched along its long side to the device aspect shows whole.
        ResolutionCase{"tall phone, stretched design", {1080, 1920}, {640, 1137.778f}, {640, 1137.778f}, {0, 0}},
        ResolutionCase{"tablet, stretched design", {1536, 2048}, {720, 960}, {720, 960}, {0, 0}}));

TEST(DesignResolution, TheDirectorReportsTheViewsVisibleRectangle) {
    HeadlessDriver::Options options;
    options.frameSize = {1080, 1920};
    HeadlessDriver driver(options);
    driver.view().setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    Director* d = Director::getInstance();
    EXPECT_EQ(Size(640, 960), d->getWinSize());
    EXPECT_NEAR(540, d->getVisibleSize().width, 0.01f);
    EXPECT_NEAR(50, d->getVisibleOrigin().x, 0.01f);
    EXPECT_FLOAT_EQ(2.0f, d->getContentScaleFactor());
}

TEST(DesignResolution, ABadDesignSizeIsIgnoredWithALogLine) {
    RefPtr<NullView> view = NullView::create({1080, 1920});
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    LogCapture logs{LogLevel::Warning};
    view->setDesignResolutionSize(0, 960, ResolutionPolicy::NoBorder);
    view->setDesignResolutionSize(640, -1, ResolutionPolicy::ShowAll);
    EXPECT_EQ(Size(640, 960), view->getDesignResolutionSize());
    EXPECT_EQ(ResolutionPolicy::NoBorder, view->getResolutionPolicy());
    EXPECT_NEAR(540, view->getVisibleSize().width, 0.01f);
    EXPECT_EQ(2u, logs.lines().size());
    view = nullptr;
    AutoreleasePool::instance().drain();
}

} // namespace
