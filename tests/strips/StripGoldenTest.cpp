// What a player sees: a row of item pictures clipped to its view, and a column beside a candy.
#include "StripTestSupport.h"

#include "Golden.h"

#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"

using namespace engine;
using namespace striptest;
using Direction = ContainerScrollView::Direction;

namespace {

class StripGoldenTest : public StripFixture {
protected:
    StripGoldenTest() : StripFixture(Size{640, 960}, true) {}
};

TEST_F(StripGoldenTest, ARowAndAColumnOfPicturesClippedToTheirViews) {
    if (!driver().canDraw()) GTEST_SKIP() << "no off-screen drawing here";
    scene_->addChild(LayerColor::create({47, 150, 180, 255}));
    // The row shows three and a half of its six buttons; the rest is cut at the view's right edge.
    LayerColor* rowBack = LayerColor::create({250, 230, 200, 255}, 500, 150);
    rowBack->setPosition({70, 700});
    scene_->addChild(rowBack);
    makeStrip({500, 150}, {70, 700}, Direction::Horizontal, kButtons, 10);
    // The column starts at its top; its lower items are cut at the view's bottom edge.
    LayerColor* columnBack = LayerColor::create({250, 230, 200, 255}, 150, 500);
    columnBack->setPosition({70, 120});
    scene_->addChild(columnBack);
    Ubo::MyScollView* column = makeStrip({150, 500}, {70, 120}, Direction::Vertical, kButtons, 10);
    column->setMarginTop(15);
    column->updateButton();
    Sprite* candy = Sprite::create(kCandy);
    candy->setPosition({420, 380});
    scene_->addChild(candy);

    driver().step();
    EXPECT_TRUE(matchesGolden(driver().captureFrame(), "strips", "item_strips_640x960"));
}

} // namespace
