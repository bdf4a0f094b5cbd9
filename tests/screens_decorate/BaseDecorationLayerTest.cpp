// The decoration screens' base on a small screen of its own: the strip refilled per category and sliding in from its
// side after the scene's "showIcon", the marker behind the last clicked item, "hideIcon", the reset question, the
// prompt mark "down", the still next button, editing handles hidden and the node left in place when it is saved.
#include "DecorateScreenSupport.h"

#include "components/EditingHandles.h"
#include "core/CMVisibleRect.h"

#include "engine/actions/ActionInterval.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"

#include <nlohmann/json.hpp>

using namespace engine;
using namespace decoratetest;

namespace {

// Each test opens its own StripTestScreen from a scene file exported afresh in SetUp, then drives
// it through creatIcon, showCatagore and hideCatagore and reads the counters the screen keeps
// (showEnds, hideEnds, clicks, resets).
class BaseDecorationTest : public DecorateFixture {
protected:
    // The order matters: the base fixture comes first, then the 640 × 960 visible rectangle, so
    // both are in place before openStrip makes a screen. An empty path from the export stops the
    // test here, since openStrip falls back on sceneFile_.
    void SetUp() override {
        DecorateFixture::SetUp();
        CMVisibleRect::setupVisibleRect(640, 960);
        sceneFile_ = exportFixtureScene(temporaryFolder(), "strip_screen.json");
        ASSERT_FALSE(sceneFile_.empty());
    }

    // An empty sceneFile means the one exported in SetUp. The returned pointer is borrowed:
    // screen_ holds the reference, and a second call replaces it. A function that returns a value
    // cannot use ASSERT, so a failed create is recorded and null comes back.
    StripTestScreen* openStrip(ContainerScrollView::Direction direction = ContainerScrollView::Direction::Vertical,
                               const std::string& sceneFile = {}) {
        screen_ = StripTestScreen::create(sceneFile.empty() ? sceneFile_ : sceneFile, direction);
        EXPECT_NE(screen_.get(), nullptr);
        if (screen_) show(screen_.get());
        return screen_.get();
    }
    // Fills the strip with category `index` and brings it in; waits until its items have settled.
    void bringIn(unsigned long index) {
        screen_->creatIcon(index);
        screen_->showCatagore();
        // 0.2 s of "showIcon", 0.5 s of slide and 0.6 s for the items' squash, 1.3 s in all. A tap
        // made earlier would aim at an item that is still moving.
        wait(0.2 + 0.5 + 0.6);
    }
    // Looks the item up in the strip on each call, so it stays right after a refill. The
    // bounds-checked at() turns a missing item into a test failure by exception. Needs openStrip
    // and creatIcon first.
    Ubo::EventSprite* stripItem(std::size_t i) { return screen_->getStrip()->getItems().at(i).get(); }
    void tapStripItem(std::size_t i) { driver().tap(centreOf(stripItem(i))); }

    std::string sceneFile_;
    RefPtr<StripTestScreen> screen_;
};

// --- the strip coming in -----------------------------------------------------------------------------------------

struct Side {
    const char* name;
    ContainerScrollView::Direction direction;
    // Added to the rest position, with y pointing up: {0, 400} waits 400 units above it, {-400, 0}
    // waits 400 units to the left.
    Vec2 away; // where the content waits, from its rest position
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const Side& s, std::ostream* out) { *out << s.name; }

class StripSlideTest : public BaseDecorationTest, public ::testing::WithParamInterface<Side> {};

TEST_P(StripSlideTest, TheStripWaitsOutOfSightDuringTheShowAnimationThenSlidesInAndItsItemsBounce) {
    StripTestScreen* s = openStrip(GetParam().direction);
    s->creatIcon(0);
    Ubo::MyScollView* strip = s->getStrip();
    ASSERT_EQ(strip->getItems().size(), 3u);
    EXPECT_EQ(s->getCurrentCategory(), "fruit");
    // Where the strip's layout puts the content: the first item at the top (vertical) or the left (horizontal).
    const bool vertical = GetParam().direction == ContainerScrollView::Direction::Vertical;
    // The content's origin is its lower edge, so this lines up the top edges. In a view 600 high,
    // content 900 high rests at -300 (-300 + 900 = 600), and content 300 high rests at 300.
    const Vec2 rest = vertical ? Vec2{0, strip->getViewSize().height - strip->getContentSize().height} : Vec2{0, 0};
    Node* content = strip->getContainer();
    // Checked before showCatagore: creatIcon alone already puts the content at its waiting place.
    EXPECT_NEAR(content->getPositionX(), rest.x + GetParam().away.x, 1e-3);
    EXPECT_NEAR(content->getPositionY(), rest.y + GetParam().away.y, 1e-3);

    const double shown = driver().now();
    s->showCatagore();
    // The checks stand two frames either side of the end of "showIcon" at 0.2 s, so rounding to
    // whole frames cannot put them on the wrong side.
    runUntil(shown + 0.2 - 2 * kFrame);
    EXPECT_EQ(s->showEnds, 0) << "the scene's \"showIcon\" plays first";
    EXPECT_NEAR(content->getPositionY(), rest.y + GetParam().away.y, 1e-3);
    EXPECT_NEAR(content->getPositionX(), rest.x + GetParam().away.x, 1e-3);
    runUntil(shown + 0.2 + 2 * kFrame);
    EXPECT_EQ(s->showEnds, 1) << "as the slide starts, not when it ends";
    const Vec2 moving = content->getPosition();
    // The distance from rest starts at 400 for both sides. Below 400 proves the slide has begun,
    // above 300 that it has not jumped ahead.
    EXPECT_GT((moving - rest).length(), 300) << "just started";
    EXPECT_LT((moving - rest).length(), 400);

    // The slide ends at 0.2 + 0.5 = 0.7 s. Three frames later the content is at rest, but the
    // squash is still under way; a much longer wait would miss it.
    runUntil(shown + 0.7 + 3 * kFrame);
    EXPECT_NEAR(content->getPositionX(), rest.x, 1e-3);
    EXPECT_NEAR(content->getPositionY(), rest.y, 1e-3);
    EXPECT_LT(stripItem(0)->getScaleY(), 0.99f) << "the items squash once in place";
    wait(0.6);
    for (const auto& item : strip->getItems()) EXPECT_FLOAT_EQ(item->getScaleY(), 1.0f);
    // Still one: the end of the slide and the squash must not report a second time.
    EXPECT_EQ(s->showEnds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, StripSlideTest,
    ::testing::Values(Side{"VerticalFromAbove", ContainerScrollView::Direction::Vertical, {0, 400}},
                      Side{"HorizontalFromTheLeft", ContainerScrollView::Direction::Horizontal, {-400, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseDecorationTest, ASceneWithoutTheStripAnimationsStillBringsTheStripInAndSaysWhy) {
    nlohmann::json source = nlohmann::json::parse(readFile(std::string(LOLLIPOP_SOURCE_DIR) +
                                                           "/tests/data/screens_decorate/strip_screen.json"));
    // Only the animations go; the nodes stay, so the strip can still be built from this scene.
    source.erase("timeline");
    std::string error;
    auto bytes = studio::exportSceneSource(source.dump(), error);
    ASSERT_TRUE(bytes) << error;
    const std::string bare = temporaryFolder() + "bare.csb";
    ASSERT_TRUE(FileUtils::writeFile(bare, bytes->data(), bytes->size()));

    StripTestScreen* s = openStrip(ContainerScrollView::Direction::Vertical, bare);
    // Starts after the screen is open, so the messages looked for below come from the show and
    // hide calls and not from loading.
    LogCapture log;
    s->creatIcon(1);
    s->showCatagore();
    // No frame has been stepped since showCatagore, so with no animation to wait for the report
    // comes from inside the call itself. The same holds for hideCatagore below.
    EXPECT_EQ(s->showEnds, 1) << "slides at once";
    s->hideCatagore();
    EXPECT_EQ(s->hideEnds, 1);
    // Longer than the 0.5 s slide, which has to reach its rest position even though the strip was
    // told to hide right after it started.
    wait(0.6);
    const Vec2 rest{0, s->getStrip()->getViewSize().height - s->getStrip()->getContentSize().height};
    EXPECT_NEAR(s->getStrip()->getContainer()->getPositionY(), rest.y, 1e-3);
    EXPECT_TRUE(log.contains("has no animation \"showIcon\"")) << log.text();
    EXPECT_TRUE(log.contains("has no animation \"hideIcon\"")) << log.text();
}

TEST_F(BaseDecorationTest, HidingPlaysTheHideAnimationAndReportsItsEndTheItemsStay) {
    StripTestScreen* s = openStrip();
    bringIn(0);
    const double hidden = driver().now();
    s->hideCatagore();
    Node* column = node("column");
    // Half of the 20 frames of "hideIcon": the column is still partly visible and no end has been
    // reported.
    runUntil(hidden + 20 * kFrame / 2);
    EXPECT_EQ(s->hideEnds, 0);
    EXPECT_GT(column->getOpacity(), 0);
    runUntil(hidden + 20 * kFrame + 2 * kFrame);
    EXPECT_EQ(s->hideEnds, 1);
    EXPECT_EQ(column->getOpacity(), 0) << "\"hideIcon\" has played";
    EXPECT_EQ(s->getStrip()->getItems().size(), 3u);
    // This one report came from bringIn; hiding must not add to it.
    EXPECT_EQ(s->showEnds, 1);
}

// --- item clicks and the marker ----------------------------------------------------------------------------------

TEST_F(BaseDecorationTest, TheMarkerFollowsTheLastClickedItemAndIsDetachedWhenTheStripIsRefilled) {
    StripTestScreen* s = openStrip();
    Sprite* marker = s->getSelectionMarker();
    ASSERT_NE(marker, nullptr);
    bringIn(0);
    // The marker exists without a parent here, so its life must not depend on any strip item.
    EXPECT_EQ(marker->getParent(), nullptr) << "no item clicked yet";

    tapStripItem(1);
    ASSERT_EQ(s->clicks.size(), 1u);
    EXPECT_EQ(s->clicks[0].index, 1u);
    EXPECT_EQ(s->clicks[0].item, stripItem(1));
    EXPECT_EQ(marker->getParent(), stripItem(1));
    EXPECT_EQ(marker->getLocalZOrder(), -1) << "behind the icon";
    const Size size = stripItem(1)->getContentSize();
    EXPECT_EQ(marker->getPosition(), Vec2(size.width / 2, size.height / 2));
    EXPECT_EQ(timesPlayed(kCategoryClick), 1);

    tapStripItem(1);
    ASSERT_EQ(s->clicks.size(), 2u) << "the same item again is a click again";
    EXPECT_EQ(s->clicks[1].index, 1u);
    EXPECT_EQ(timesPlayed(kCategoryClick), 2);
    EXPECT_EQ(marker->getParent(), stripItem(1));
    // The only child is the marker, so a repeated click does not attach anything twice. The zero
    // further down shows that it moves from item to item and leaves nothing behind.
    EXPECT_EQ(stripItem(1)->getChildrenCount(), 1u);

    tapStripItem(2);
    EXPECT_EQ(marker->getParent(), stripItem(2));
    EXPECT_EQ(stripItem(1)->getChildrenCount(), 0u);
    EXPECT_EQ(s->clicks.back().index, 2u);

    s->creatIcon(1);
    EXPECT_EQ(marker->getParent(), nullptr) << "refilled: no item is marked";
    EXPECT_EQ(s->getCurrentCategory(), "tools");
    s->showCatagore();
    // The same 1.3 s as in bringIn, which cannot be used here because the marker is checked
    // between the refill and the slide.
    wait(1.3);
    EXPECT_EQ(marker->getParent(), nullptr);
    tapStripItem(0);
    EXPECT_EQ(marker->getParent(), stripItem(0));
    EXPECT_EQ(s->clicks.back().index, 0u);
    // Items 1, 1 and 2 before the refill and item 0 after it; refilling neither counts as a click
    // nor clears the list.
    EXPECT_EQ(s->clicks.size(), 4u);
}

TEST_F(BaseDecorationTest, AStripDraggedAlongItsLengthClicksNothing) {
    StripTestScreen* s = openStrip();
    bringIn(0);
    const Vec2 from = centreOf(stripItem(1));
    // Starts on the centre of an item, where a plain tap would click, and moves 40 units along the
    // vertical strip.
    driver().drag({from, from + Vec2{0, -40}}, 0.3);
    // Gives a click that comes late, after the release, time to show up.
    driver().step(30);
    EXPECT_TRUE(s->clicks.empty());
    EXPECT_EQ(timesPlayed(kCategoryClick), 0);
}

// --- buttons -------------------------------------------------------------------------------------------------------

TEST_F(BaseDecorationTest, OnlyTheConfirmingButtonOfTheResetQuestionResets) {
    StripTestScreen* s = openStrip();
    driver().tap(driver().worldPosition("btn_next"));
    driver().step();
    EXPECT_EQ(dialog(), nullptr) << "other buttons are the screen's";

    driver().tap(driver().worldPosition("btn_reset"));
    driver().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), "Are you sure you want to reset?");
    answer("btn_no");
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    // The dialog is already gone; the extra half second would catch a reset that follows its
    // closing.
    wait(0.5);
    EXPECT_EQ(s->resets, 0);

    driver().tap(driver().worldPosition("btn_reset"));
    driver().step();
    answer("btn_yes");
    ASSERT_TRUE(stepUntil([s] { return s->resets > 0; }, 2.0));
    // The wait above stops at the first reset, so this leaves room for a wrong second one before
    // the exact count is checked.
    wait(0.5);
    EXPECT_EQ(s->resets, 1);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(BaseDecorationTest, StoppingThePromptHidesTheFingerAndTheMarkDownAndTheNextButtonStandsStill) {
    StripTestScreen* s = openStrip();
    EXPECT_EQ(node("btn_next")->getNumberOfRunningActions(), 0u) << "no pulse until the screen brings it in";
    for (const char* name : {"finger", "down"}) {
        node(name)->setVisible(true);
        // An endless action never finishes by itself, so a count of zero afterwards can only mean
        // that stopPrompt stopped it.
        node(name)->runAction(RepeatForever::create(ScaleTo::create(0.5f, 1.2f)));
    }
    s->stopPrompt();
    for (const char* name : {"finger", "down"}) {
        EXPECT_FALSE(node(name)->isVisible()) << name;
        EXPECT_EQ(node(name)->getNumberOfRunningActions(), 0u) << name;
    }
}

// --- before a picture is taken -----------------------------------------------------------------------------------

class RecordingHandles : public Component, public EditingHandles {
public:
    static RecordingHandles* create() {
        auto* handles = createInitialised(new (std::nothrow) RecordingHandles());
        if (handles) handles->setName(kComponentName);
        return handles;
    }
    void hideUI() override { ++hidden; }
    int hidden = 0;
};

TEST_F(BaseDecorationTest, SavingHidesTheEditingHandlesEverywhereBelowAndLeavesTheNodeWhereItWas) {
    StripTestScreen* s = openStrip();
    Sprite* decorated = Sprite::create("ui/btn_ok.png");
    // Has no handles of its own, so the search must go on through a node without them to reach the
    // inner sprite.
    Node* middle = Node::create();
    Sprite* inner = Sprite::create("ui/btn_no.png");
    decorated->addChild(middle);
    middle->addChild(inner);
    // Held here so that the counters can be read after saving, whatever happens to the nodes.
    RefPtr<RecordingHandles> top = RecordingHandles::create(), deep = RecordingHandles::create();
    decorated->addComponent(top.get());
    inner->addComponent(deep.get());
    // Neither the position nor the anchor is a usual default, so a save that changed them without
    // putting them back would be noticed.
    decorated->setPosition({300, 420});
    decorated->setAnchorPoint({0.3f, 0.6f});
    s->addChild(decorated);

    const std::string path = FileUtils::getInstance().getWritablePath() + "decorated.png";
    // An older file under the same name, so that the checks below can tell a replaced picture from
    // one that was never written.
    ASSERT_TRUE(FileUtils::writeFile(path, "old", 3));
    s->saveImage(decorated, decorated->getContentSize(), "decorated.png");
    EXPECT_EQ(top->hidden, 1);
    EXPECT_EQ(deep->hidden, 1) << "found at any depth";
    EXPECT_EQ(decorated->getPosition(), Vec2(300, 420));
    EXPECT_EQ(decorated->getAnchorPoint(), Vec2(0.3f, 0.6f));
    EXPECT_NE(readFile(path), "old") << "replaced";
    EXPECT_NE(Image::createWithFile(path), nullptr) << "a picture";

    // Without a node the call must return quietly and leave no file behind.
    s->saveImage(nullptr, {10, 10}, "nothing.png");
    EXPECT_FALSE(FileUtils::fileExistsAt(FileUtils::getInstance().getWritablePath() + "nothing.png"));
}

} // namespace
