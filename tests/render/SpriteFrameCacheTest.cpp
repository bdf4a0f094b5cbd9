// Sprite-sheet loading on good and damaged property lists, and the frame cache's bookkeeping. Logic-only runs:
// textures only need their header here.
#include "RenderTestSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

#include <filesystem>
#include <regex>

using namespace engine;

namespace {

// Gives each test a temporary folder as resource root, with the sheet's picture already in it. The
// frame cache is shared by the whole process, and the frame counts checked below rely on it being
// empty when a test starts.
class SheetLoading : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        FileUtils::getInstance().setResourceRoot(folder_.root());
        FileUtils::getInstance().setSearchPaths({""});
        // A failed assertion in SetUp keeps the test body from running, so no test reports a
        // missing texture as a fault of its sheet.
        ASSERT_TRUE(sheet::sheetPicture()->saveToFile(folder_.path("sheet.png")));
    }
    void TearDown() override { driver_.reset(); }

    // A failed assertion returns from this helper only; the calling test is marked as failed but
    // goes on.
    void writePlist(const std::string& name, const std::string& text) {
        ASSERT_TRUE(FileUtils::writeText(folder_.path(name), text));
    }

    TemporaryFolder folder_;
    std::unique_ptr<HeadlessDriver> driver_;
};

TEST_F(SheetLoading, CommittedFixtureLoadsWithAliasesByResourceName) {
    // An absolute path into the source tree, so this sheet and its texture do not come from the
    // temporary folder.
    const std::string fixture = std::string(LOLLIPOP_SOURCE_DIR) + "/tests/data/render/sheet.plist";
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(fixture));
    EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
    SpriteFrame* turned = cache.getSpriteFrameByName("turned.png");
    SpriteFrame* alias = cache.getSpriteFrameByName("turned_alias.png");
    ASSERT_TRUE(turned && alias);
    // An alias is a second name for the same part of the texture, so both names must give equal
    // rectangles.
    EXPECT_EQ(alias->getRect(), turned->getRect());
    EXPECT_EQ(turned->getRect(), (Rect{14, 1, 10, 8}));
    EXPECT_EQ(turned->getTexture()->getPixelsWide(), 32);
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded(fixture));
    EXPECT_TRUE(cache.addSpriteFramesWithFile(fixture)) << "loading again is a no-op";
    EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
}

struct BadSheet {
    const char* name;
    std::string text;
};

// GoogleTest finds this by argument lookup and prints the case's name. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const BadSheet& c, std::ostream* os) { *os << c.name; }

// SheetLoading already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class DamagedSheet : public SheetLoading, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(DamagedSheet, IsRejectedWholeWithALogLine) {
    writePlist("bad.plist", GetParam().text);
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("bad.plist"));
    // Frames read before the fault was found must not stay behind, or sprites could show parts of
    // a broken sheet.
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u) << "no frame of a rejected sheet is kept";
    EXPECT_FALSE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("bad.plist"));
    EXPECT_GE(log.count(LogLevel::Warning), 1u);
    // This name exists in the undamaged sheet, so a sprite made from it would reveal a frame that
    // slipped through.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("upright.png"), nullptr);
}

std::string goodSheet() { return sheet::plist(3, "sheet.png"); }
// The search text is a regular expression, so braces and dots meant literally need a backslash.
// All matches are replaced. With no match the text comes back unchanged, the sheet loads, and the
// case relying on it fails.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return std::regex_replace(text, std::regex(from), to);
}

// Cases built with replaced() start from a sheet that loads and spoil one detail. For example,
// moving a frame to x 30 puts its right edge past the 32 pixels of the texture, and the malformed
// rectangle lacks its height. 1e300 is a valid real number but fits no integer.
const BadSheet kBadSheets[] = {
    {"notXml", "this is not a property list"},
    {"truncated", goodSheet().substr(0, goodSheet().size() / 2)},
    {"noPlistElement", "<?xml version=\"1.0\"?><dict/>"},
    {"noFrames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
    {"framesNotADict", "<plist><dict><key>frames</key><array/></dict></plist>"},
    {"malformedRect", replaced(goodSheet(), "\\{\\{14,1\\},\\{10,8\\}\\}", "{{14,1},{10}}")},
    {"keyWithoutValue", replaced(goodSheet(), "<key>textureRotated</key><true/>", "<key>textureRotated</key>")},
    {"unknownElement", replaced(goodSheet(), "<true/>", "<maybe/>")},
    {"frameOutsideTexture", replaced(goodSheet(), "\\{\\{14,1\\}", "{{30,1}")},
    {"unsupportedFormat", replaced(goodSheet(), "<integer>3</integer>", "<integer>9</integer>")},
    {"formatBeyondAnInteger", replaced(goodSheet(), "<integer>3</integer>", "<real>1e300</real>")},
    {"formatNotANumber", replaced(goodSheet(), "<integer>3</integer>", "<string>three</string>")},
    {"textureMissing", replaced(goodSheet(), "sheet\\.png", "gone.png")},
};

// The names end up in the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSheet, ::testing::ValuesIn(kBadSheets),
                         [](const auto& info) { return std::string(info.param.name); });

// The format says which keys a frame has: one that is no small integer is named as it is written.
TEST_F(SheetLoading, AnUnsupportedFormatIsNamedAsWritten) {
    // The log must show the value itself, not a converted one: -7.5 may not turn into -7, and a
    // string keeps its quotes so that it cannot be taken for a number.
    for (auto [format, shown] : {std::pair{"<real>1e300</real>", "1e+300"}, std::pair{"<real>-7.5</real>", "-7.5"},
                                 std::pair{"<string>three</string>", "\"three\""}}) {
        writePlist("odd.plist", replaced(goodSheet(), "<integer>3</integer>", format));
        // Made anew for each format, so an earlier message cannot pass for the current one.
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("odd.plist")) << format;
        EXPECT_TRUE(log.contains(std::string("unsupported sheet format ") + shown)) << format;
    }
}

TEST_F(SheetLoading, MissingSheetFileIsReported) {
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("nothing.plist"));
    // Exactly one line: the failure is reported once, not again at each step it passes through.
    EXPECT_EQ(log.count(LogLevel::Warning, "sprite sheet"), 1u) << log.text();
}

TEST_F(SheetLoading, TextureIsFoundBesideTheSheetOrFromItsOwnName) {
    // A sheet in a sub-folder names its texture relative to itself; one without metadata uses its own name.
    std::filesystem::create_directories(folder_.path("sheets"));
    ASSERT_TRUE(sheet::sheetPicture()->saveToFile(folder_.path("sheets/inner.png")));
    // The picture named here lies only in the sub-folder, so looking in the resource root alone
    // would not find it.
    writePlist("sheets/inner.plist", sheet::plist(2, "inner.png"));
    // Cuts the metadata out together with the two closing tags behind it, then puts one back to
    // close the outer dictionary. The dot does not match a line break, so this needs the text from
    // the key to those tags to be on one line. If nothing matched, the sheet would still name
    // x.png, which does not exist.
    std::string noMetadata = std::regex_replace(sheet::plist(2, "x.png"), std::regex("<key>metadata</key>.*</dict></dict>"),
                                                "</dict>");
    writePlist("sheets/bare.plist", noMetadata);
    // With no texture named, the sheet's own name with the picture's extension is tried, so
    // bare.plist leads to bare.png beside it.
    ASSERT_TRUE(sheet::sheetPicture()->saveToFile(folder_.path("sheets/bare.png")));
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheets/inner.plist"));
    // Empties the cache between the two sheets, so the count at the end is that of the second one
    // alone.
    cache.removeAll();
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheets/bare.plist"));
    EXPECT_EQ(cache.getSpriteFrameCount(), 2u);
}

TEST_F(SheetLoading, RemovingFramesKeepsThoseStillInUse) {
    writePlist("sheet.plist", goodSheet());
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    // Removing by name takes out this one frame and leaves the others of its sheet.
    cache.removeSpriteFrameByName("upright.png");
    EXPECT_EQ(cache.getSpriteFrameByName("upright.png"), nullptr);
    EXPECT_NE(cache.getSpriteFrameByName("turned.png"), nullptr);

    cache.addSpriteFrame(SpriteFrame::create(cache.getSpriteFrameByName("turned.png")->getTexture()), "whole");
    // The reference keeps the sprite, and through it the frame, alive across the step below.
    RefPtr<Sprite> user = Sprite::createWithSpriteFrameName("whole");
    // The step comes before the clean-up so that temporary references left from loading have
    // ended. A frame that is still referenced counts as used.
    driver_->step();
    cache.removeUnusedSpriteFrames();
    EXPECT_NE(cache.getSpriteFrameByName("whole"), nullptr) << "a sprite shows it";
    EXPECT_EQ(cache.getSpriteFrameByName("turned.png"), nullptr);
    user.reset();

    // Frames of a sheet all gone: the sheet can be loaded again.
    cache.removeSpriteFramesFromFile("sheet.plist");
    // Once its frames are removed the sheet must no longer count as loaded, or the next call would
    // skip it and bring nothing back.
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_NE(cache.getSpriteFrameByName("upright.png"), nullptr);
}

// A screen that drops the unused frames and loads its sheet again on every entry, while some of the sheet's
// frames are still shown, gets the dropped ones back; the shown one stays the very frame its sprite holds.
TEST_F(SheetLoading, LoadingAgainBringsBackTheFramesDroppedAsUnused) {
    writePlist("sheet.plist", goodSheet());
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    const std::size_t all = cache.getSpriteFrameCount();
    // At least two frames are needed: one to stay in use and one to be dropped.
    ASSERT_GE(all, 2u);
    RefPtr<Sprite> shown = Sprite::createWithSpriteFrameName("upright.png");
    // A plain pointer is enough, since the sprite holds the frame. It is kept to compare identity
    // after the second load.
    SpriteFrame* shownFrame = cache.getSpriteFrameByName("upright.png");
    driver_->step();
    cache.removeUnusedSpriteFrames();
    ASSERT_EQ(cache.getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("sheet.plist")) << "one of its frames is still in use";

    // The sheet still counts as loaded here, yet frames are missing, so the loaded mark alone must
    // not turn this call into a no-op.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache.getSpriteFrameCount(), all);
    EXPECT_NE(cache.getSpriteFrameByName("turned.png"), nullptr);
    // Compares addresses, not contents: an equal new frame under this name would leave the sprite
    // holding a different one from the cache.
    EXPECT_EQ(cache.getSpriteFrameByName("upright.png"), shownFrame) << "the frame in use is kept, not replaced";
}

TEST_F(SheetLoading, SpriteKeepsItsPictureWhenAFrameNameIsUnknown) {
    writePlist("sheet.plist", goodSheet());
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("upright.png");
    // Started after the sheet and the sprite are made, so it counts only what the two unknown
    // names cause.
    LogCapture log;
    EXPECT_FALSE(sprite->setSpriteFrame("nope.png"));
    // The rectangle is still that of upright.png, so the failed lookup changed nothing on the
    // sprite.
    EXPECT_EQ(sprite->getTextureRect(), (Rect{1, 1, 10, 8}));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    // One warning from setting the unknown frame and one from creating a sprite with it.
    EXPECT_EQ(log.count(LogLevel::Warning, "sprite"), 2u);
}

} // namespace
