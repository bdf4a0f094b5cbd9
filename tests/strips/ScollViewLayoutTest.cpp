// Where a strip puts its items, how large its content is and what it shows first.
#include "StripTestSupport.h"

using namespace engine;
using namespace striptest;
using Direction = ContainerScrollView::Direction;

namespace {

struct LayoutCase {
    const char* name;
    Direction direction;
    Size view;
    std::vector<std::string> paths;
    float space;
    float left, right, top, bottom;
    std::vector<Vec2> positions; // item centres in the container
    Size content;
    Vec2 offset;
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class ScollViewLayoutTest : public StripFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ScollViewLayoutTest, PlacesItemsSizesContentAndShowsTheFirstItem) {
    const LayoutCase& c = GetParam();
    Ubo::MyScollView* strip = Ubo::MyScollView::create(c.view.width, c.view.height);
    ASSERT_NE(strip, nullptr);
    strip->setDirection(c.direction);
    strip->setSpace(c.space);
    strip->setMarginLeft(c.left);
    strip->setMarginRight(c.right);
    strip->setMarginTop(c.top);
    strip->setMarginBottom(c.bottom);
    strip->setPosition({100, 200});
    scene_->addChild(strip);
    strip->changeAdapter(Ubo::MyBaseAdapter::create(c.paths));

    ASSERT_EQ(strip->getItems().size(), c.positions.size());
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(strip->getItems()[i]->getPosition(), c.positions[i]);
        EXPECT_EQ(strip->getItems()[i]->getParent(), strip->getContainer());
        EXPECT_EQ(strip->getItems()[i]->getName(), "item" + std::to_string(i)) << "scripts tap items by name";
    }
    EXPECT_EQ(strip->getContentSize(), c.content);
    EXPECT_EQ(strip->getContentOffset(), c.offset);
    // A tap leaves the strip where its layout put it (no spring to another rest place).
    driver().tap({100 + 5, 200 + 5});
    driver().step(30);
    EXPECT_EQ(strip->getContentOffset(), c.offset);
}

const Size kRow{400, 140}, kColumn{140, 400};
const std::vector<std::string> kMixed = {kButtons[0], kCandy, kButtons[1]}; // 120, 260 × 340, 120

INSTANTIATE_TEST_SUITE_P(
    Strips, ScollViewLayoutTest,
    ::testing::Values(
        // Row: centred in a row as high as the tallest item; neighbours two spaces apart; one space after the last.
        LayoutCase{"row_with_margins", Direction::Horizontal, kRow, kMixed, 10, 5, 7, 3, 2,
                   {{65, 172}, {275, 172}, {485, 172}}, {562, 345}, {0, 0}},
        // Column: first item at the top, neighbours one space apart, shown from the top.
        LayoutCase{"column_with_margins", Direction::Vertical, kColumn, kMixed, 10, 5, 7, 3, 2,
                   {{135, 542}, {135, 302}, {135, 62}}, {272, 605}, {0, -205}},
        // Fewer items than fit: a column still starts at the top of its view, a row at its left.
        LayoutCase{"short_column", Direction::Vertical, kColumn, {kButtons[0], kButtons[1]}, 20, 0, 0, 0, 0,
                   {{70, 200}, {70, 60}}, {130, 260}, {0, 140}},
        LayoutCase{"short_row", Direction::Horizontal, kRow, {kButtons[0], kButtons[1]}, 20, 0, 0, 0, 0,
                   {{60, 70}, {220, 70}}, {300, 130}, {0, 0}},
        // No items: an empty content, never a negative size.
        LayoutCase{"empty_column", Direction::Vertical, kColumn, {}, 10, 0, 0, 0, 0, {}, {70, 0}, {0, 400}},
        LayoutCase{"empty_row", Direction::Horizontal, kRow, {}, 10, 0, 0, 0, 0, {}, {0, 70}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripFixture, AShortColumnShowsItsFirstItemAtTheTopOfTheView) {
    Ubo::MyScollView* strip = makeStrip(kColumn, {300, 200}, Direction::Vertical, {kButtons[0], kButtons[1]}, 20);
    const Ubo::EventSprite* first = strip->getItems()[0].get();
    EXPECT_FLOAT_EQ(first->convertToWorldSpace({0, first->getContentSize().height}).y, 200 + kColumn.height);
}

} // namespace
