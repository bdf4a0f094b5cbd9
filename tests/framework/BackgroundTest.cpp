// The background of every screen: the HD picture on frames with a side of 2048 pixels or more, and the scaling that
// makes it cover the visible area.
#include "FrameworkFixture.h"

#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace framework_test;

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

json backgroundScene(const std::string& picture) {
    json bg = sprite("bg", 0, 0, picture);
    bg["layout"] = {{"percentX", 0.5}, {"percentY", 0.5}};
    return sceneSource({bg});
}

// --- HD picture ----------------------------------------------------------------------------------------------------

struct HdCase {
    const char* label;
    Size frame;
    std::string picture;
    bool addsHd;
};

void PrintTo(const HdCase& c, std::ostream* os) { *os << c.label; }

class HdPicture : public FrameworkFixture, public ::testing::WithParamInterface<HdCase> {
protected:
    HdPicture() : FrameworkFixture(GetParam().frame) {}
};

TEST_P(HdPicture, TwinWithTheSuffixCoversTheBackgroundOnlyOnLargeFrames) {
    const HdCase& c = GetParam();
    RecordingScreen* screen = showScreen(writeScene("hd.csb", backgroundScene(c.picture)));
    auto* bg = dynamic_cast<Sprite*>(screen->getStudioLayer()->getNodeByName("bg"));
    ASSERT_NE(bg, nullptr);

    std::vector<Sprite*> hd;
    for (Node* child : bg->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child)) hd.push_back(s);
    if (!c.addsHd) {
        EXPECT_TRUE(hd.empty());
        return;
    }
    ASSERT_EQ(hd.size(), 1u);
    ASSERT_NE(hd[0]->getTexture(), nullptr);
    EXPECT_TRUE(endsWith(hd[0]->getTexture()->getPath(), "home/bg_h.jpg")) << hd[0]->getTexture()->getPath();
    EXPECT_FLOAT_EQ(hd[0]->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(hd[0]->getScaleY(), 0.5f);
    Size size = bg->getContentSize();
    EXPECT_FLOAT_EQ(hd[0]->getPositionX(), size.width / 2);
    EXPECT_FLOAT_EQ(hd[0]->getPositionY(), size.height / 2);
    // The 1280 x 2272 twin at half scale lies exactly over the 640 x 1136 picture.
    EXPECT_FLOAT_EQ(hd[0]->getContentSize().width * 0.5f, size.width);
    EXPECT_FLOAT_EQ(hd[0]->getContentSize().height * 0.5f, size.height);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HdPicture,
    ::testing::Values(HdCase{"Phone1440x2560", {1440, 2560}, "home/bg.jpg", true},
                      HdCase{"Phone1080x1920", {1080, 1920}, "home/bg.jpg", false},
                      HdCase{"Tablet1536x2048", {1536, 2048}, "home/bg.jpg", true},
                      HdCase{"Landscape2048x1536", {2048, 1536}, "home/bg.jpg", true},
                      HdCase{"JustBelow2048", {1535, 2047}, "home/bg.jpg", false},
                      HdCase{"NoTwinKeepsThePicture", {1440, 2560}, "home/candy.png", false}),
    [](const auto& info) { return std::string(info.param.label); });

class HdPictureAgain : public FrameworkFixture {
protected:
    HdPictureAgain() : FrameworkFixture({1440, 2560}) {}
};

TEST_F(HdPictureAgain, ScreenEnteredAgainKeepsOneHdPicture) {
    RecordingScreen* screen = showScreen(writeScene("hd.csb", backgroundScene("home/bg.jpg")));
    Node* bg = screen->getStudioLayer()->getNodeByName("bg");
    ASSERT_EQ(bg->getChildrenCount(), 1u);
    for (int i = 0; i < 2; ++i) {
        Scene* top = Scene::create();
        top->addChild(RecordingScreen::create(writeScene("top.csb", sceneSource(json::array()))));
        director().pushScene(top);
        driver().step();
        director().popScene();
        driver().step();
        ASSERT_EQ(driver().runningScreen(), screen);
    }
    EXPECT_EQ(bg->getChildrenCount(), 1u);
}

// --- cover scaling -------------------------------------------------------------------------------------------------

struct CoverCase {
    const char* label;
    Size frame;
    std::string picture; // a resource, or "WxH" for a plain picture of that size
    float scale;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.label; }

class BackgroundCover : public FrameworkFixture, public ::testing::WithParamInterface<CoverCase> {
protected:
    BackgroundCover() : FrameworkFixture(GetParam().frame) {}
};

TEST_P(BackgroundCover, HeightFirstThenWidthAndTheSecondReplacesTheFirst) {
    const CoverCase& c = GetParam();
    std::string picture = c.picture;
    if (auto x = picture.find('x'); x != std::string::npos && picture.find('/') == std::string::npos)
        picture = writePicture("bg.png", std::stoi(picture.substr(0, x)), std::stoi(picture.substr(x + 1)));
    RecordingScreen* screen = showScreen(writeScene("cover.csb", backgroundScene(picture)));
    Node* bg = screen->getStudioLayer()->getNodeByName("bg");
    ASSERT_NE(bg, nullptr);

    EXPECT_NEAR(bg->getScaleX(), c.scale, 1e-4f);
    EXPECT_NEAR(bg->getScaleY(), c.scale, 1e-4f);
    Size visible = director().getVisibleSize();
    EXPECT_GE(bg->getContentSize().width * bg->getScaleX() + 1e-3f, visible.width);
    EXPECT_GE(bg->getContentSize().height * bg->getScaleY() + 1e-3f, visible.height);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BackgroundCover,
    ::testing::Values(
        CoverCase{"AlreadyCovers", {640, 960}, "home/bg.jpg", 1.0f},
        // 1080 x 1920 shows 640 x 1137.78: a little too low.
        CoverCase{"TallPhoneScalesToHeight", {1080, 1920}, "home/bg.jpg", (1920 / 1.6875f) / 1136},
        // 1536 x 2048 shows 720 x 960: too narrow.
        CoverCase{"TabletScalesToWidth", {1536, 2048}, "home/bg.jpg", 720.0f / 640},
        CoverCase{"LowAndWideTakesTheHeightScale", {640, 960}, "100x50", 960.0f / 50},
        // 50 x 100 scaled to the height is 480 wide, still narrow: the width scale replaces it.
        CoverCase{"LowAndNarrowEndsWithTheWidthScale", {640, 960}, "50x100", 640.0f / 50}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
