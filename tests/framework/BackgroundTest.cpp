// The background of every screen: the HD picture on frames with a side of 2048 pixels or more, and the scaling that
// makes it cover the visible area, about its centre or about the floor the screen's things stand on.
#include "FrameworkFixture.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>
#include <optional>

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
    // The twin at twice the size, at half scale, lies exactly over the picture.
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
        // The game's backgrounds (720 x 1504) cover every portrait shape from 9:21 to 3:4 as they are.
        CoverCase{"AlreadyCovers", {640, 960}, "home/bg.jpg", 1.0f},
        CoverCase{"TallPhoneIsCoveredUnscaled", {1080, 1920}, "home/bg.jpg", 1.0f},
        CoverCase{"TabletIsCoveredUnscaled", {1536, 2048}, "home/bg.jpg", 1.0f},
        CoverCase{"TallestPhoneIsCoveredUnscaled", {720, 1680}, "home/bg.jpg", 1.0f},
        // 1080 x 1920 shows 640 x 1137.78: a 640 x 1136 picture is a little too low.
        CoverCase{"TallPhoneScalesToHeight", {1080, 1920}, "640x1136", (1920 / 1.6875f) / 1136},
        // 1536 x 2048 shows 720 x 960: a 640 x 1136 picture is too narrow.
        CoverCase{"TabletScalesToWidth", {1536, 2048}, "640x1136", 720.0f / 640},
        CoverCase{"LowAndWideTakesTheHeightScale", {640, 960}, "100x50", 960.0f / 50},
        // 50 x 100 scaled to the height is 480 wide, still narrow: the width scale replaces it.
        CoverCase{"LowAndNarrowEndsWithTheWidthScale", {640, 960}, "50x100", 640.0f / 50}),
    [](const auto& info) { return std::string(info.param.label); });

// --- growing about the ground --------------------------------------------------------------------------------------

struct GroundCase {
    const char* label;
    Size frame;
    std::string picture; // as in CoverCase
    std::optional<float> ground;
    float row;    // a row of the picture, in picture units from its lower edge,
    float worldY; // and where it is expected to lie
};

void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.label; }

class BackgroundGround : public FrameworkFixture, public ::testing::WithParamInterface<GroundCase> {
protected:
    BackgroundGround() : FrameworkFixture(GetParam().frame) {}

    Node* showBackground() {
        const GroundCase& c = GetParam();
        std::string picture = c.picture;
        if (auto x = picture.find('x'); x != std::string::npos && picture.find('/') == std::string::npos)
            picture = writePicture("bg.png", std::stoi(picture.substr(0, x)), std::stoi(picture.substr(x + 1)));
        RecordingScreen* screen = RecordingScreen::create(writeScene("ground.csb", backgroundScene(picture)));
        if (c.ground) screen->standOn(*c.ground);
        return show(screen)->getStudioLayer()->getNodeByName("bg");
    }
    void expectPlacedAndCovering(Node* bg) {
        const GroundCase& c = GetParam();
        EXPECT_NEAR(bg->convertToWorldSpace({0, c.row}).y, c.worldY, 0.01f);
        Size visible = director().getVisibleSize();
        EXPECT_LE(bg->convertToWorldSpace({0, 0}).y, 0.01f);
        EXPECT_GE(bg->convertToWorldSpace({0, bg->getContentSize().height}).y, visible.height - 0.01f);
        EXPECT_LE(bg->convertToWorldSpace({0, 0}).x, 0.01f);
        EXPECT_GE(bg->convertToWorldSpace({bg->getContentSize().width, 0}).x, visible.width - 0.01f);
    }
};

TEST_P(BackgroundGround, TheRowOnTheGroundStaysOnItAndThePictureStillCovers) {
    Node* bg = showBackground();
    ASSERT_NE(bg, nullptr);
    expectPlacedAndCovering(bg);
}

TEST_P(BackgroundGround, AScreenEnteredAgainKeepsItsBackgroundWhereItWas) {
    Node* bg = showBackground();
    ASSERT_NE(bg, nullptr);
    RecordingScreen* screen = static_cast<RecordingScreen*>(driver().runningScreen());
    Scene* top = Scene::create();
    top->addChild(RecordingScreen::create(writeScene("top.csb", sceneSource(json::array()))));
    director().pushScene(top);
    driver().step();
    director().popScene();
    driver().step();
    ASSERT_EQ(driver().runningScreen(), screen);
    expectPlacedAndCovering(bg);
}

// A 640 x 1136 background (the design area in its middle); a floor 68 units up the design area is picture row 156 (88
// rows lie below the design area on the 640 x 960 phone).
INSTANTIATE_TEST_SUITE_P(
    Frames, BackgroundGround,
    ::testing::Values(
        GroundCase{"DesignPhoneIsUntouched", {640, 960}, "640x1136", 68.0f, 156, 68},
        // 640 x 1137.78 visible: scaled to exactly that height, the picture has no room to move.
        GroundCase{"TallPhoneHasNoRoomToMove", {1080, 1920}, "640x1136", 68.0f, 156, 156 * (1920 / 1.6875f) / 1136},
        // 720 x 960 visible: scaled by 1.125, which about the centre would put the floor at 16.5.
        GroundCase{"TabletKeepsTheFloorRow", {1536, 2048}, "640x1136", 68.0f, 156, 68},
        GroundCase{"TabletWithoutAGroundGrowsAboutTheCentre", {1536, 2048}, "640x1136", std::nullopt, 156, 16.5f},
        // A 640 x 960 picture scaled to 720 x 1080 has 60 units to spare below; the ground asks for 116.
        GroundCase{"AGroundTooLowStopsWhereThePictureStillCovers", {1536, 2048}, "640x960", -50.0f, 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// --- the hem of the party tables -----------------------------------------------------------------------------------

// The eating and decorating screens' tables end in a scalloped hem at the bottom of the design area. A tablet or a
// 2:3 phone shows just the design area's height, so a hem drawn lower is cut to a thin strip there. Found in the
// picture itself: the lowest pixel of the hem's line, at a scallop's tip, in a column clear of the cloth's dots.
struct HemCase {
    const char* label;
    Size frame;
    std::string picture;
    int column;      // picture column of a scallop's tip
    Color4B line;    // the colour of the hem's line there
};

void PrintTo(const HemCase& c, std::ostream* os) { *os << c.label; }

class TableHem : public FrameworkFixture, public ::testing::WithParamInterface<HemCase> {
protected:
    TableHem() : FrameworkFixture(GetParam().frame) {}
};

bool near(Color4B a, Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 60;
}

TEST_P(TableHem, TheWholeHemIsInsideTheVisibleArea) {
    const HemCase& c = GetParam();
    RecordingScreen* screen = showScreen(writeScene("hem.csb", backgroundScene(c.picture)));
    Node* bg = screen->getStudioLayer()->getNodeByName("bg");
    ASSERT_NE(bg, nullptr);
    RefPtr<Image> picture = Image::createWithFile(c.picture);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getHeight(), static_cast<int>(bg->getContentSize().height));

    int lowest = -1; // searched in the lower half only: the wall above has nothing of the hem's colour
    for (int row = picture->getHeight() - 1; row >= picture->getHeight() / 2 && lowest < 0; --row)
        if (near(picture->getPixel(c.column, row), c.line)) lowest = row;
    ASSERT_GE(lowest, 0) << "no hem line in column " << c.column;
    const float lowestY = bg->convertToWorldSpace({float(c.column), picture->getHeight() - lowest - 1.0f}).y;
    EXPECT_GE(lowestY, 0.0f) << "the hem's lowest row " << lowest << " is below the visible area";
    EXPECT_LE(lowestY, director().getVisibleSize().height);
}

// Tips: the eating hem's at x 42 of the scene, the decorating hem's at x 320 (between the cloth's dots); the scene
// starts 40 columns into the picture. The decorating hem's line is white over the cloth.
INSTANTIATE_TEST_SUITE_P(
    Frames, TableHem,
    ::testing::Values(HemCase{"EatingOnATablet", {1536, 2048}, "PNG/9/bg.jpg", 82, {0x3D, 0x8F, 0xC8, 255}},
                      HemCase{"EatingOnA2To3Phone", {640, 960}, "PNG/9/bg.jpg", 82, {0x3D, 0x8F, 0xC8, 255}},
                      HemCase{"EatingOnTheTallestPhone", {720, 1680}, "PNG/9/bg.jpg", 82, {0x3D, 0x8F, 0xC8, 255}},
                      HemCase{"CandyBoxOnATablet", {1536, 2048}, "PNG/7/bg.jpg", 360, {255, 255, 255, 255}},
                      HemCase{"LollipopTableOnATablet", {1536, 2048}, "PNG/6/bg.jpg", 360, {255, 255, 255, 255}},
                      HemCase{"LollipopTableOnTheTallestPhone", {720, 1680}, "PNG/6/bg.jpg", 360, {255, 255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
