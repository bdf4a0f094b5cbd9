/*
 * Checks the record of the lollipop being made: its flavour, the picture paths derived from it,
 * the decorations kept for it, its sticks and the name of its saved picture. FoodData holds all
 * this in static state, so the fixture resets it before and after each test. Folder counts come
 * from a fake platform that also counts the questions, which lets the tests see when a remembered
 * count is used. The decoration tests follow reference counts to show who owns a node.
 */
#include "GameFixture.h"
#include "TestTools.h"

#include "FoodData.h"
#include "systemfunction/FilePathUtil.h"
#include "systemfunction/SystemPlatform.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <map>

using namespace engine;

namespace {

// Answers packaged folder counts from a table and counts how often each folder was asked for.
class CountingPlatform final : public SystemPlatform {
public:
    // Keys must match the folder exactly as it is asked for, search path prefix included.
    std::map<std::string, int> files;
    std::map<std::string, int> asked;

    void cacheMoreGame() override {}
    void showMoreGame() override {}
    int listAssetFiles(const std::string& dir) override {
        // Counted before the lookup, so folders that are missing from the table are recorded too.
        ++asked[dir];
        auto it = files.find(dir);
        return it == files.end() ? 0 : it->second;
    }
    std::string getSDCardPath() override { return {}; }
    void refreshDCIM(const std::string&) override {}
    void sendEmailAndFilePic(const std::string&, const std::string&, const std::string&) override {}
    void openUrl(const std::string&) override {}
    bool canSendEmail() override { return true; }
    std::string savedToAlbumText() override { return "saved"; }
};

class FoodDataTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The static record outlives the fixture, so a decoration left by another test would still
        // be here.
        FoodData::clearDecoration();
        FoodData::flavor = "strawberry";
        // Folder counts are remembered between calls; a count left from another test would keep
        // the platform below from being asked.
        FilePathUtil::forgetFileNums();
        SystemPlatform::use(&platform);
    }
    void TearDown() override {
        // Releases the kept nodes while the base fixture is still up.
        FoodData::clearDecoration();
        FoodData::flavor = "strawberry";
        FilePathUtil::forgetFileNums();
        // The platform is a member of the fixture and is destroyed with it, so the pointer has to
        // be withdrawn first.
        SystemPlatform::use(nullptr);
        GameFixture::TearDown();
    }
    CountingPlatform platform;
};

struct FlavorPaths {
    std::string flavor;
    std::vector<std::string> inBowl, mix, frozen;
    std::string particle, decorationCandy;
};

} // namespace

// Uses no fixture, as it needs neither engine nor platform. The order matters as well as the
// names, since the lists are compared element by element.
TEST(FoodDataRecord, StartsWithTheEightFlavoursInBasketOrder) {
    EXPECT_EQ(FoodData::getAllFlavor(), (std::vector<std::string>{"strawberry", "banana", "grapes", "oranges",
                                                                   "cherry", "raspberry", "chocolate",
                                                                   "watermelon"}));
    EXPECT_EQ(FoodData::getFlavor(), "strawberry");
}

TEST_F(FoodDataTest, PathsFollowTheFlavour) {
    // The numbering differs by step: the bowl uses 1 to 3 and its fourth picture is the particle,
    // stirring uses 1 to 4, and the frozen pictures start at 0.
    const std::vector<FlavorPaths> cases = {
        {"grapes",
         {"PNG/2/bowl_grapes1.png", "PNG/2/bowl_grapes2.png", "PNG/2/bowl_grapes3.png"},
         {"PNG/3/grapes_stir1.png", "PNG/3/grapes_stir2.png", "PNG/3/grapes_stir3.png", "PNG/3/grapes_stir4.png"},
         {"PNG/5/grapes0.png", "PNG/5/grapes1.png"},
         "PNG/2/bowl_grapes4.png",
         "PNG/6/grapes.png"},
        {"watermelon",
         {"PNG/2/bowl_watermelon1.png", "PNG/2/bowl_watermelon2.png", "PNG/2/bowl_watermelon3.png"},
         {"PNG/3/watermelon_stir1.png", "PNG/3/watermelon_stir2.png", "PNG/3/watermelon_stir3.png",
          "PNG/3/watermelon_stir4.png"},
         {"PNG/5/watermelon0.png", "PNG/5/watermelon1.png"},
         "PNG/2/bowl_watermelon4.png",
         "PNG/6/watermelon.png"},
        {"strawberry",
         {"PNG/2/bowl_strawberry1.png", "PNG/2/bowl_strawberry2.png", "PNG/2/bowl_strawberry3.png"},
         {"PNG/3/strawberry_stir1.png", "PNG/3/strawberry_stir2.png", "PNG/3/strawberry_stir3.png",
          "PNG/3/strawberry_stir4.png"},
         {"PNG/5/strawberry0.png", "PNG/5/strawberry1.png"},
         "PNG/2/bowl_strawberry4.png",
         "PNG/6/strawberry.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flavor);
        FoodData::setFlavor(c.flavor);
        // Stops here if the flavour was not taken, as each path below would then fail for the same
        // reason.
        ASSERT_EQ(FoodData::getFlavor(), c.flavor);
        EXPECT_EQ(FoodData::getInbowlPath(), c.inBowl);
        EXPECT_EQ(FoodData::getMixPath(), c.mix);
        EXPECT_EQ(FoodData::getFrozenPaths(), c.frozen);
        EXPECT_EQ(FoodData::getFlavorParticlePath(), c.particle);
        EXPECT_EQ(FoodData::getDecorationCandy(), c.decorationCandy);
    }
}

TEST_F(FoodDataTest, UnknownFlavourIsRefusedAndTheFlavourStays) {
    FoodData::setFlavor("cherry");
    // An empty name, one that is not in the list, one with a path in it and one in the wrong case:
    // the match is exact, which matters because the name becomes part of file paths.
    for (const char* bad : {"", "lemon", "../cherry", "Cherry"}) {
        // A new capture for each name, so a warning for an earlier one cannot stand in for a
        // missing one.
        LogCapture log;
        FoodData::setFlavor(bad);
        EXPECT_EQ(FoodData::getFlavor(), "cherry") << bad;
        EXPECT_TRUE(log.contains("unknown flavour")) << bad;
    }
}

TEST_F(FoodDataTest, DecorationPathOfAPlainCategoryIsOnePicture) {
    EXPECT_EQ(FoodData::getDecorationPath("coating", 3), std::vector<std::string>{"PNG/8/coating/coating3.png"});
    EXPECT_EQ(FoodData::getDecorationPath("sprinkle", 0), std::vector<std::string>{"PNG/8/sprinkle/sprinkle0.png"});
}

TEST_F(FoodDataTest, MultiPieceCandyListsOnlyThePiecesTheFrameCacheHolds) {
    // One white pixel is enough, because the lookup goes by frame name and not by content.
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    Texture2D* texture = Texture2D::createWithData(pixel, 1, 1, false);
    ASSERT_NE(texture, nullptr);
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // Pieces 0, 3 and 6 leave gaps that must be skipped without ending the search. The last two
    // names are decoys: a piece of candy 1, and a piece 7 that lies beyond those looked for.
    for (const char* name : {"PNG/8/candy1/candy2_0.png", "PNG/8/candy1/candy2_3.png", "PNG/8/candy1/candy2_6.png",
                             "PNG/8/candy1/candy1_1.png", "PNG/8/candy1/candy2_7.png"})
        frames.addSpriteFrame(SpriteFrame::create(texture), name);

    // The whole picture comes first and is listed although the cache has no frame of that name;
    // the pieces follow in ascending order.
    EXPECT_EQ(FoodData::getDecorationPath("candy1", 2),
              (std::vector<std::string>{"PNG/8/candy1/candy2.png", "PNG/8/candy1/candy2_0.png",
                                        "PNG/8/candy1/candy2_3.png", "PNG/8/candy1/candy2_6.png"}));
    EXPECT_EQ(FoodData::getDecorationPath("candy1", 4), std::vector<std::string>{"PNG/8/candy1/candy4.png"});
    // The cache is shared by the whole process, so these frames would otherwise be found by later
    // tests.
    frames.removeAll();
}

TEST_F(FoodDataTest, IconsListTheNoIconThenEveryFileOfThePackagedFolder) {
    platform.files["PNG/icon/coating"] = 3;
    // A count of 3 gives the "no" icon plus indexes 0 to 2, four entries in all.
    EXPECT_EQ(FoodData::getIconPath("coating"),
              (std::vector<std::string>{"ui/decorate/no.png", "PNG/icon/coating/coating0.png",
                                        "PNG/icon/coating/coating1.png", "PNG/icon/coating/coating2.png"}));
    platform.files["PNG/icon/candy1"] = 2;
    // This category gets no "no" icon. Its own name ends in a digit, so "candy10.png" is candy1
    // with index 0, not a tenth picture.
    EXPECT_EQ(FoodData::getIconPath("candy1"),
              (std::vector<std::string>{"PNG/icon/candy1/candy10.png", "PNG/icon/candy1/candy11.png"}));
    // An empty packaged folder.
    EXPECT_EQ(FoodData::getIconPath("stick"), std::vector<std::string>{"ui/decorate/no.png"});
}

TEST_F(FoodDataTest, IconFolderIsAskedOfThePlatformOnlyOnce) {
    platform.files["PNG/icon/coating"] = 4;
    const auto first = FoodData::getIconPath("coating");
    platform.files["PNG/icon/coating"] = 9; // a second answer would show up in the list
    const auto second = FoodData::getIconPath("coating");
    EXPECT_EQ(first, second);
    // The "no" icon plus the 4 files of the first answer; had the platform been asked again, there
    // would be 10.
    EXPECT_EQ(second.size(), 5u);
    EXPECT_EQ(platform.asked["PNG/icon/coating"], 1);
}

TEST_F(FoodDataTest, EmptyFolderIsAskedAgainUnderEachSearchPathWithoutAssets) {
    // The platform counts inside the packaged assets, so the "assets/" prefix is cut off: the
    // first path is asked as "studio/", the second as it stands.
    FileUtils::getInstance().setSearchPaths({"assets/studio/", "extra/"});
    platform.files["extra/PNG/icon/sprinkle"] = 2;
    // The plain folder and the one under "studio/" answer 0, the one under "extra/" answers 2, and
    // the "no" icon makes 3.
    EXPECT_EQ(FoodData::getIconPath("sprinkle").size(), 3u);
    EXPECT_EQ(platform.asked, (std::map<std::string, int>{{"PNG/icon/sprinkle", 1},
                                                          {"studio/PNG/icon/sprinkle", 1},
                                                          {"extra/PNG/icon/sprinkle", 1}}));
    // The count is remembered, 0 included: nothing is asked again.
    FoodData::getIconPath("sprinkle");
    FoodData::getIconPath("none");
    // The second call finds the remembered 0. If 0 were taken to mean "not known yet", each call
    // would go through all the search paths again.
    FoodData::getIconPath("none");
    EXPECT_EQ(platform.asked["PNG/icon/sprinkle"], 1);
    EXPECT_EQ(platform.asked["PNG/icon/none"], 1);
    EXPECT_EQ(platform.asked["studio/PNG/icon/none"], 1);
}

TEST_F(FoodDataTest, AddDecorationKeepsOneReferenceAndReleasesTheOneReplaced) {
    Node* first = Node::create();
    Node* second = Node::create();
    // No frame runs in this test, so the pool keeps its reference and the count stays steady. Both
    // nodes are made the same way, so one base serves for both.
    const unsigned base = first->getReferenceCount();

    FoodData::addDecoration("coating", first);
    EXPECT_EQ(first->getReferenceCount(), base + 1);
    EXPECT_EQ(FoodData::getDecoration("coating"), first);

    FoodData::addDecoration("coating", second);
    EXPECT_EQ(first->getReferenceCount(), base) << "the node replaced is released once";
    EXPECT_EQ(second->getReferenceCount(), base + 1);
    EXPECT_EQ(FoodData::getDecoration("coating"), second);

    // Adding the node that is already kept neither frees it nor takes a second reference.
    FoodData::addDecoration("coating", second);
    EXPECT_EQ(second->getReferenceCount(), base + 1);

    // The first node comes back under another category, so the erase of "coating" can be seen to
    // leave it alone and the clear at the end has something to release.
    FoodData::addDecoration("stick", first);
    FoodData::eraseDecoration("coating");
    EXPECT_EQ(second->getReferenceCount(), base);
    EXPECT_EQ(FoodData::getDecoration("coating"), nullptr);
    FoodData::eraseDecoration("coating"); // absent: nothing happens
    EXPECT_EQ(second->getReferenceCount(), base);

    FoodData::clearDecoration();
    EXPECT_EQ(first->getReferenceCount(), base);
    EXPECT_TRUE(FoodData::decorations.empty());
}

TEST_F(FoodDataTest, NullDecorationRemovesTheCategory) {
    Node* node = Node::create();
    FoodData::addDecoration("coating", node);
    FoodData::addDecoration("coating", nullptr);
    EXPECT_EQ(FoodData::getDecoration("coating"), nullptr);
    // One reference is left, the one from creation that the pool still holds; the record has given
    // up its own.
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

TEST_F(FoodDataTest, DecorationOutlivesTheFrameItWasMadeIn) {
    // Counted before the node exists, so the last check shows that clearing the record destroys it
    // and leaves nothing behind.
    const auto before = Ref::liveObjectCount();
    FoodData::addDecoration("coating", Node::create());
    driver().step(); // the frame's pool lets go of its reference
    ASSERT_NE(FoodData::getDecoration("coating"), nullptr);
    EXPECT_EQ(FoodData::getDecoration("coating")->getReferenceCount(), 1u);
    // The record holds the only reference now: adding the same node again must not free it on the way.
    const auto alive = Ref::liveObjectCount();
    // Taking the new reference first moves the count from 1 to 2 and back to 1. Releasing first
    // would bring it to 0 and destroy the node about to be stored.
    FoodData::addDecoration("coating", FoodData::getDecoration("coating"));
    ASSERT_EQ(Ref::liveObjectCount(), alive);
    EXPECT_EQ(FoodData::getDecoration("coating")->getReferenceCount(), 1u);
    FoodData::clearDecoration();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(FoodDataTest, StickPathsDefaultAndRecorded) {
    FoodData::initData();
    EXPECT_EQ(FoodData::getStickPath("candy1"), "PNG/6/stick.png");
    // A candy without an entry gets the default stick and not an empty path.
    EXPECT_EQ(FoodData::getStickPath("nothing"), "PNG/6/stick.png");
    FoodData::saveStickPath("candy1", "PNG/8/stick/stick2.png");
    // The later save for the same candy replaces the earlier one.
    FoodData::saveStickPath("candy1", "PNG/8/stick/stick4.png");
    EXPECT_EQ(FoodData::getStickPath("candy1"), "PNG/8/stick/stick4.png");
    EXPECT_EQ(FoodData::getStickPath("candy0"), "PNG/6/stick.png");
}

TEST_F(FoodDataTest, InitDataDeletesThePreviousLollipopsAndResetsTheRecord) {
    const std::string writable = FileUtils::getInstance().getWritablePath();
    // "candy1.png" is left out, so a missing picture must not keep candy2 from being deleted. The
    // last two names must survive: one merely ends like a lollipop's name, the other lies past the
    // three that are reset.
    for (const char* name : {"candy0.png", "candy2.png", "sprinkleCandy0.png", "candy3.png"})
        ASSERT_TRUE(FileUtils::writeText(writable + name, "picture"));
    // Both values differ from the defaults, so the checks below can tell a reset from a record
    // that was never changed.
    FoodData::setSaveFileName("candy2.png");
    FoodData::saveStickPath("candy7", "PNG/8/stick/stick1.png");

    FoodData::initData();

    EXPECT_FALSE(FileUtils::fileExistsAt(writable + "candy0.png"));
    EXPECT_FALSE(FileUtils::fileExistsAt(writable + "candy2.png"));
    EXPECT_TRUE(FileUtils::fileExistsAt(writable + "sprinkleCandy0.png"));
    EXPECT_TRUE(FileUtils::fileExistsAt(writable + "candy3.png"));
    EXPECT_EQ(FoodData::getSaveFileName(), "candy0.png");
    // Comparing the whole map also shows that the entry for "candy7" is gone, not just that the
    // three defaults are there.
    EXPECT_EQ(FoodData::stickPath, (std::map<std::string, std::string>{{"candy0", "PNG/6/stick.png"},
                                                                        {"candy1", "PNG/6/stick.png"},
                                                                        {"candy2", "PNG/6/stick.png"}}));
}

TEST_F(FoodDataTest, InitDataWithNoPicturesYetSucceeds) {
    FoodData::initData();
    EXPECT_EQ(FoodData::stickPath.size(), 3u);
    EXPECT_EQ(FoodData::getSaveFileName(), "candy0.png");
}

TEST_F(FoodDataTest, SaveFileNameMustBeAPlainFileName) {
    FoodData::setSaveFileName("candy1.png");
    // ".." contains no slash, so looking for separators alone would let it through.
    for (const char* bad : {"", "../candy1.png", "sub/candy2.png", ".."}) {
        LogCapture log;
        FoodData::setSaveFileName(bad);
        EXPECT_TRUE(log.contains("not a plain file name")) << bad;
        EXPECT_EQ(FoodData::getSaveFileName(), "candy1.png") << bad;
    }
}
