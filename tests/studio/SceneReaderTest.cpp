/*
 * Writes small scene files to a temporary folder, loads them, and checks the nodes, properties,
 * layout, sounds and timelines that come out. The second argument of readScene decides whether
 * layout rules are applied against the visible size; tests that expect the file's own numbers pass
 * false. Timelines are checked in a running scene: the tree is added, the actions are started on
 * their nodes, and the driver is stepped until the last key frame.
 */
#include "StudioTestSupport.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/AudioComponent.h"
#include "engine/studio/Layout.h"
#include "engine/studio/SceneInfo.h"
#include "engine/studio/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::studio;
using nlohmann::json;

namespace {

class SceneReaderTest : public StudioFixture {};

TEST_F(SceneReaderTest, BuildsTheTreeWithEveryKindAndItsProperties) {
    // Width and height differ, so a mix-up of the two would show in the sizes expected below.
    std::string picture = writePicture("pic.png", 100, 60);
    // The names are the keys by which the checks below find each node. Values differ between the
    // axes wherever a property has two, so swapped axes are noticed.
    json root = {
        {"name", "root"},
        {"size", {640, 960}},
        {"children",
         {{{"kind", "sprite"}, {"name", "bowl"}, {"picture", {{"file", picture}}}, {"position", {320, 400}},
           {"scale", {2, 0.5}}, {"rotation", 30}, {"skew", {5, -5}}, {"opacity", 128}, {"color", {10, 20, 30}},
           {"z", 3}, {"flipX", true}, {"tag", 7}, {"visible", false}, {"cascadeColor", true}},
          {{"kind", "image"}, {"name", "img"}, {"picture", {{"file", picture}}}, {"size", {200, 30}}},
          {{"kind", "button"}, {"name", "btn_next"}, {"normal", {{"file", picture}}}, {"enabled", false}},
          {{"kind", "checkBox"}, {"name", "box"}, {"background", {{"file", picture}}}, {"selected", true}},
          {{"kind", "text"}, {"name", "label"}, {"text", "Hello"}, {"fontSize", 30}},
          {{"kind", "panel"}, {"name", "panel"}, {"size", {50, 50}}, {"backgroundColor", {1, 2, 3}},
           {"children", {{{"name", "inside"}, {"rotation", {10, 20}}}}}},
          {{"kind", "listView"}, {"name", "list"}, {"size", {100, 300}}, {"itemMargin", 10},
           {"children", {{{"kind", "panel"}, {"size", {100, 40}}}, {{"kind", "panel"}, {"size", {100, 60}}}}}},
          {{"kind", "particle"}, {"name", "sparks"}, {"file", "no/such.plist"}}}}};
    // Layout is off, so positions and sizes stay as the file gives them.
    Node* tree = readScene(writeScene("tree.csb", scene(root)), false);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getName(), "root");
    // Direct children only: the panel's child and the two list items are not among the eight.
    EXPECT_EQ(tree->getChildrenCount(), 8u);

    // The cast checks the kind: a node of another class gives null and ends the test before it is
    // used.
    auto* bowl = dynamic_cast<Sprite*>(tree->getChildByName("bowl"));
    ASSERT_TRUE(bowl);
    EXPECT_EQ(bowl->getContentSize(), Size(100, 60)); // the picture's size, read from its header
    EXPECT_EQ(bowl->getPosition(), Vec2(320, 400));
    // The file names no anchor, so this is the sprite's default, its middle. The panel further
    // down defaults to its lower left corner.
    EXPECT_EQ(bowl->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(bowl->getScaleX(), 2);
    EXPECT_FLOAT_EQ(bowl->getScaleY(), 0.5f);
    // A single rotation number goes to both axes; the pair {10, 20} on "inside" sets them
    // separately.
    EXPECT_FLOAT_EQ(bowl->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(bowl->getRotationSkewY(), 30);
    EXPECT_FLOAT_EQ(bowl->getSkewX(), 5);
    EXPECT_FLOAT_EQ(bowl->getSkewY(), -5);
    EXPECT_EQ(bowl->getOpacity(), 128);
    EXPECT_EQ(bowl->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(bowl->getLocalZOrder(), 3);
    EXPECT_TRUE(bowl->isFlippedX());
    EXPECT_EQ(bowl->getTag(), 7);
    EXPECT_FALSE(bowl->isVisible());
    EXPECT_TRUE(bowl->isCascadeColorEnabled());
    EXPECT_TRUE(bowl->isCascadeOpacityEnabled()); // on unless the file says otherwise

    auto* image = dynamic_cast<ui::ImageView*>(tree->getChildByName("img"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getContentSize(), Size(200, 30)); // its own size: the picture is stretched
    // The picture is 100 wide and the node 200, hence a scale of 200 / 100 = 2.
    EXPECT_FLOAT_EQ(image->getVirtualRenderer()->getScaleX(), 2.0f);
    auto* button = dynamic_cast<ui::Button*>(tree->getChildByName("btn_next"));
    ASSERT_TRUE(button);
    // "enabled" and touch are separate switches: the file turns off the first and leaves the
    // second on.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isTouchEnabled());
    // Without a size in the file the button takes that of its picture, unlike the image above.
    EXPECT_EQ(button->getContentSize(), Size(100, 60));
    auto* box = dynamic_cast<ui::CheckBox*>(tree->getChildByName("box"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isSelected());
    auto* label = dynamic_cast<ui::Text*>(tree->getChildByName("label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "Hello");
    auto* panel = dynamic_cast<ui::Layout*>(tree->getChildByName("panel"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->hasBackGroundColor());
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    // A grandchild of the root, so it is looked up among all descendants.
    Node* inside = tree->findDescendantByName("inside");
    ASSERT_TRUE(inside);
    EXPECT_FLOAT_EQ(inside->getRotationSkewX(), 10);
    EXPECT_FLOAT_EQ(inside->getRotationSkewY(), 20);
    auto* list = dynamic_cast<ui::ListView*>(tree->getChildByName("list"));
    ASSERT_TRUE(list);
    // Has to hold before the two items are taken by index.
    ASSERT_EQ(list->getItems().size(), 2u);
    // Items from the top down, 10 apart: the first one's top edge at the top of the view.
    EXPECT_FLOAT_EQ(list->getItems()[0]->getPositionY(), 300 - 40);
    // The first item's lower edge is at 260; 10 of margin and the item's own height of 60 below
    // that give 190. Panels are anchored at their lower left, so the position is the lower edge.
    EXPECT_FLOAT_EQ(list->getItems()[1]->getPositionY(), 300 - 40 - 10 - 60);
    // A particle file that cannot be loaded leaves an empty node of that name.
    Node* sparks = tree->getChildByName("sparks");
    ASSERT_TRUE(sparks);
    EXPECT_EQ(dynamic_cast<ParticleSystem*>(sparks), nullptr);
}

// Layout rules at the two aspects the game meets: 640 × 960 and a 1080 × 1920 frame (visible 640 × 1137.78).
struct LayoutCase {
    const char* name;
    // Goes under the child's "layout" key as it is; an empty object stands for no rules.
    json layout;
    json size;
    // Margins are measured to the node's edges but the position is that of its anchor, so the same
    // margin gives different positions for different anchors.
    Vec2 anchor;
    Rect at960, atTall; // expected position (origin) and content size (size)
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct. It has to stay in the namespace of LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// StudioFixture brings no parameter of its own, so the parameter interface is added beside it.
class SceneLayoutTest : public StudioFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SceneLayoutTest, PlacesTheNodeRelativeToTheVisibleSize) {
    const LayoutCase& c = GetParam();
    json child = {{"name", "n"}, {"size", c.size}, {"anchor", {c.anchor.x, c.anchor.y}}, {"position", {11, 22}},
                  {"layout", c.layout}};
    // Written once at the 640 × 960 design size and read on both screens, so any difference comes
    // from the layout alone.
    std::string file = writeScene("layout.csb", scene({{"size", {640, 960}}, {"children", {child}}}));
    // The frame is 1080 / 640 = 1.6875 times as wide as the design, and 1920 / 1.6875 = 1137.78.
    const float tallHeight = 1920.0f / (1080.0f / 640.0f);
    // The short screen has to come first: the tall pass changes the view and nothing in the loop
    // changes it back.
    for (bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "640x1137.78" : "640x960");
        if (tall) {
            driver().view().setFrameSize({1080, 1920});
            // Width and height now have the same scale of 1.6875, so no part of the design is cut
            // and the visible size equals it.
            driver().view().setDesignResolutionSize(640, tallHeight, ResolutionPolicy::NoBorder);
        }
        Node* tree = readScene(file, true);
        ASSERT_TRUE(tree);
        Size visible = Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(visible.height, tall ? tallHeight : 960.0f, 0.01f);
        // With layout on, the root gives up its own 640 × 960 and takes the visible size.
        EXPECT_EQ(tree->getContentSize(), visible);
        Node* n = tree->getChildByName("n");
        const Rect& expected = tall ? c.atTall : c.at960;
        EXPECT_NEAR(n->getPositionX(), expected.origin.x, 0.01f);
        EXPECT_NEAR(n->getPositionY(), expected.origin.y, 0.01f);
        EXPECT_NEAR(n->getContentSize().width, expected.size.width, 0.01f);
        EXPECT_NEAR(n->getContentSize().height, expected.size.height, 0.01f);
    }
}

// The same formula as tallHeight in the test above, needed here for the table; change both
// together.
constexpr float kTall = 1920.0f / (1080.0f / 640.0f);

// With a top margin of 20 the node's top edge is at 940, and the centred anchor of a node 40 high
// lies 20 lower, at 920. With anchor {0, 1} the position is the upper left corner: 640 - 30 - 100
// = 510 across and 10 + 40 = 50 up. Stretching leaves 640 - 5 - 15 = 620 of width and 960 - 100 -
// 50 = 810 of height. Only rules tied to the top or to a share of the height change on the tall
// screen.
const LayoutCase kLayoutCases[] = {
    LayoutCase{"NoRulesKeepsThePosition", json::object(), {10, 10}, {0.5f, 0.5f}, {11, 22, 10, 10}, {11, 22, 10, 10}},
        LayoutCase{"TopMarginFollowsTheTopEdge", {{"top", 20}}, {100, 40}, {0.5f, 0.5f},
                   {11, 960 - 20 - 20, 100, 40}, {11, kTall - 20 - 20, 100, 40}},
        LayoutCase{"BottomAndRightMarginsWithAnAnchor", {{"bottom", 10}, {"right", 30}}, {100, 40}, {0, 1},
                   {640 - 30 - 100, 10 + 40, 100, 40}, {640 - 30 - 100, 10 + 40, 100, 40}},
        LayoutCase{"PercentPosition", {{"percentX", 0.25}, {"percentY", 0.5}}, {10, 10}, {0.5f, 0.5f},
                   {160, 480, 10, 10}, {160, kTall / 2, 10, 10}},
        LayoutCase{"PercentSize", {{"percentWidth", 0.5}, {"percentHeight", 0.1}}, {10, 10}, {0, 0},
                   {11, 22, 320, 96}, {11, 22, 320, kTall * 0.1f}},
        LayoutCase{"StretchBetweenMargins",
                   {{"left", 5}, {"right", 15}, {"top", 100}, {"bottom", 50}, {"stretchWidth", true},
                    {"stretchHeight", true}},
                   {10, 10}, {0, 0}, {5, 50, 620, 810}, {5, 50, 620, kTall - 150}}};

// The case's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, SceneLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneReaderTest, WithoutLayoutTheRootKeepsItsOwnSize) {
    // The top margin contradicts the position on purpose: while layout is off, the position wins.
    json child = {{"name", "n"}, {"position", {11, 22}}, {"layout", {{"top", 20}}}};
    std::string file = writeScene("nolayout.csb", scene({{"size", {300, 200}}, {"children", {child}}}));
    Node* tree = readScene(file, false);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getContentSize(), Size(300, 200));
    EXPECT_EQ(tree->getChildByName("n")->getPosition(), Vec2(11, 22));
    // The rules stay on the node, so the tree can be laid out later.
    layoutTo(tree, {300, 500});
    // 500 - 20 = 480; the node has no size, so its anchor shifts nothing.
    EXPECT_FLOAT_EQ(tree->getChildByName("n")->getPositionY(), 480);
}

TEST_F(SceneReaderTest, AButtonsOwnSoundIsFoundByNameAndPlays) {
    std::string picture = writePicture("b.png", 40, 40);
    json sound = {{"type", "audio"}, {"name", "Audio"}, {"file", "sound/general/button_general.mp3"},
                  {"loop", true}, {"volume", 0.5}};
    // The sound is a component of a child named "Audio", not of the button itself.
    json audioChild = {{"name", "Audio"}, {"components", json::array({sound})}};
    json button = {{"kind", "button"}, {"name", "btn_next"}, {"normal", {{"file", picture}}},
                   {"children", json::array({audioChild})}};
    json plain = {{"kind", "button"}, {"name", "btn_home"}, {"normal", {{"file", picture}}}};
    Node* tree = readScene(writeScene("audio.csb", scene({{"children", {button, plain}}})));
    ASSERT_TRUE(tree);
    // Called with the button, so the lookup has to reach the component on its child. The second
    // button has no such child and gives null below.
    AudioComponent* audio = audioComponentOf(tree->findDescendantByName("btn_next"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->getFile(), "sound/general/button_general.mp3");
    EXPECT_TRUE(audio->isLoop());
    EXPECT_FLOAT_EQ(audio->getVolume(), 0.5f);
    // A started sound gives a positive id; the last check shows -1 for a play that starts nothing.
    int id = audio->play();
    EXPECT_GT(id, 0);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound/general/button_general.mp3"});
    EXPECT_EQ(audioComponentOf(tree->findDescendantByName("btn_home")), nullptr);
    audio->setFile("");
    EXPECT_EQ(audio->play(), -1);
}

// Both files have a node "door" and animations of the same length but different end points, so
// each door's final position tells which timeline moved it.
TEST_F(SceneReaderTest, NestedFileBringsItsOwnTimeline) {
    json innerTimeline = {{"animations", {{{"name", "open"}, {"start", 0}, {"end", 10}}}},
                          {"tracks",
                           {{{"node", "door"}, {"property", "position"},
                             {"frames", {{{"frame", 0}, {"value", {0, 0}}}, {{"frame", 10}, {"value", {100, 0}}}}}}}}};
    // Written before the outer file is loaded, since loading that one opens this one.
    writeScene("fridge.csb", scene({{"name", "fridgeRoot"}, {"size", {200, 300}},
                                    {"children", {{{"name", "door"}}}}},
                                   innerTimeline));
    // The outer file also has a node "door", moved by its own timeline.
    json outerTimeline = {{"animations", {{{"name", "in"}, {"start", 0}, {"end", 10}}}},
                          {"tracks",
                           {{{"node", "door"}, {"property", "position"},
                             {"frames", {{{"frame", 0}, {"value", {5, 5}}}, {{"frame", 10}, {"value", {5, 50}}}}}}}}};
    // The inner file is used twice: "refrigerator" stays idle until the test starts it, while
    // "playing" asks for its animation in the file.
    json outer = {{"children",
                   {{{"kind", "scene"}, {"name", "refrigerator"}, {"file", temporaryFolder() + "fridge.csb"},
                     {"position", {320, 100}}},
                    {{"kind", "scene"}, {"name", "playing"}, {"file", temporaryFolder() + "fridge.csb"},
                     {"play", {{"animation", "open"}, {"loop", false}}}},
                    {{"name", "door"}}}}};
    LoadedScene loaded = loadScene(writeScene("outer.csb", scene(outer, outerTimeline)), false);
    ASSERT_TRUE(loaded.root && loaded.timeline);
    // Found under the name given in the outer file, not as "fridgeRoot". The position also comes
    // from the outer file, but the size from the inner root.
    Node* fridge = loaded.root->getChildByName("refrigerator");
    ASSERT_TRUE(fridge);
    EXPECT_EQ(fridge->getPosition(), Vec2(320, 100));
    EXPECT_EQ(fridge->getContentSize(), Size(200, 300));
    ASSERT_TRUE(SceneInfo::of(fridge));

    Scene* s = Scene::create();
    s->addChild(loaded.root.get());
    driver().director().runWithScene(s);
    driver().step(); // the scene enters
    // Each timeline is run on the root of its own file, and only then told which animation to
    // play.
    loaded.root->runAction(loaded.timeline.get());
    // Read separately because the idle copy was not asked to play anything.
    TimelineAction* fridgeTimeline = readTimeline(temporaryFolder() + "fridge.csb");
    ASSERT_TRUE(fridgeTimeline);
    fridge->runAction(fridgeTimeline);
    loaded.timeline->play("in", false);
    fridgeTimeline->play("open", false);
    // Both animations run from frame 0 to 10, so ten steps reach the last key; without looping the
    // doors stay there.
    driver().step(10);
    EXPECT_EQ(loaded.root->getChildByName("door")->getPosition(), Vec2(5, 50));  // the outer one
    EXPECT_EQ(fridge->getChildByName("door")->getPosition(), Vec2(100, 0));      // the nested one
    // The nested file with "play" started its timeline by itself.
    Node* playing = loaded.root->getChildByName("playing");
    ASSERT_TRUE(SceneInfo::of(playing) && SceneInfo::of(playing)->getTimeline());
    EXPECT_EQ(playing->getChildByName("door")->getPosition(), Vec2(100, 0));
}

TEST_F(SceneReaderTest, AFileThatContainsItselfIsRefusedWithoutRecursing) {
    // The path is needed before the file exists, because the content names the file itself.
    std::string self = temporaryFolder() + "self.csb";
    LogCapture log{LogLevel::Warning};
    Node* tree = readScene(writeScene("self.csb", scene({{"children", {{{"kind", "scene"}, {"file", self}}}}})));
    // The tree still loads: the reference leaves one child without children, so the cycle ends at
    // its first repetition and costs only that branch.
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->getChildrenCount(), 1u);
    EXPECT_EQ(tree->getChildren()[0]->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("contains itself"));
}

} // namespace
