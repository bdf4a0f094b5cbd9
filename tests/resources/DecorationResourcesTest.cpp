// The decoration screens learn how many items a category has by counting the files of its packaged icon folder, show
// item i - 1 for strip icon i, use a coating as the candy head's clip stencil, swap sticks under a head placed from
// the stick's size, and find the candy kinds' pieces as frames of a sprite sheet. These check the packaged pictures
// against what the lollipop record makes of them.
#include "FoodData.h"
#include "systemfunction/FilePathUtil.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks the packaged decoration pictures by asking FoodData for icon and item paths, loading the
// files they name and comparing what comes back. One test pairs strip icons with items, one
// compares the alpha outlines of heads and coatings, and one matches candy pieces in the sprite
// sheet with their kind's own picture. The file lookup, the frame and texture caches and the
// remembered file counts are shared by the whole process, so the fixture sets them up before each
// test and clears them afterwards.
constexpr const char* kCandySheet = "PNG/8/candy1/candy1.plist";

class DecorationResources : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().setResourceRoot(LOLLIPOP_RESOURCES);
        FileUtils::getInstance().setSearchPaths({"studio/"});
        // Counts remembered from another resource root would give the wrong number of icons, so
        // they are dropped before the first path is asked for, and again in TearDown for the tests
        // that follow.
        FilePathUtil::forgetFileNums();
    }
    void TearDown() override {
        // Runs after every test, though only the candy test loads the sheet. The frames go before
        // the textures because the sheet's texture counts as used while frames refer to it.
        SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kCandySheet);
        TextureCache::getInstance().removeUnusedTextures();
        FilePathUtil::forgetFileNums();
    }

    // Gives null both for a name that is not found and for a file that does not decode, so callers
    // check the result before reading pixels. The RefPtr keeps the picture alive for as long as
    // the caller compares it.
    static RefPtr<Image> picture(const std::string& name) {
        std::string full = FileUtils::getInstance().fullPathForFilename(name);
        return full.empty() ? RefPtr<Image>() : RefPtr<Image>(Image::createWithFile(full));
    }

    HeadlessDriver driver;
};

// Share of pixels that one picture covers (alpha above the clip threshold) and the other does not.
double outlineDifference(const Image& a, const Image& b) {
    // Walks the first picture's size and reads the second at the same coordinates, so callers must
    // make sure the sizes match.
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += (a.getPixel(x, y).a > 3) != (b.getPixel(x, y).a > 3);
    return double(differing) / (a.getWidth() * a.getHeight());
}

struct Category {
    const char* name;
    const char* sameSizeAs; // every item has exactly this picture's size
};

// A coating takes the place of a plain head's outline and a stick that of the plain stick, so
// these must match in size; sprinkles and candies have no fixed size to check.
const Category kCategories[] = {
    {"coating", "PNG/6/strawberry.png"}, {"sprinkle", nullptr}, {"candy", nullptr}, {"stick", "PNG/6/stick.png"}};

} // namespace

TEST_F(DecorationResources, EveryStripIconOfACategoryHasItsItem) {
    for (const Category& category : kCategories) {
        SCOPED_TRACE(category.name);
        std::vector<std::string> icons = FoodData::getIconPath(category.name);
        ASSERT_GE(icons.size(), 9u) << "the none icon and at least eight items";
        EXPECT_EQ(icons.front(), "ui/decorate/no.png");
        RefPtr<Image> reference = category.sameSizeAs ? picture(category.sameSizeAs) : RefPtr<Image>();
        for (std::size_t i = 0; i < icons.size(); ++i) {
            SCOPED_TRACE(icons[i]);
            // A missing icon does not end the test, so one run lists them all; a missing item
            // does, because its size is read next.
            EXPECT_TRUE(picture(icons[i])) << "an icon the folder count promises is missing";
            if (i == 0) continue;
            // Icon 1 stands for item 0, icon 9 for item 8. An item can have several paths; the
            // first is its main picture.
            std::string item = FoodData::getDecorationPath(category.name, int(i) - 1).front();
            RefPtr<Image> itemPicture = picture(item);
            ASSERT_TRUE(itemPicture) << item << " is missing";
            if (reference) {
                EXPECT_EQ(itemPicture->getWidth(), reference->getWidth()) << item;
                EXPECT_EQ(itemPicture->getHeight(), reference->getHeight()) << item;
            }
        }
    }
}

TEST_F(DecorationResources, EveryCoatingHasThePlainHeadsOutline) {
    std::vector<std::string> heads, coatings;
    for (const std::string& flavor : FoodData::getAllFlavor()) heads.push_back("PNG/6/" + flavor + ".png");
    // The none icon is left out: 9 icons mean coatings 0 to 7.
    const std::size_t count = FoodData::getIconPath("coating").size() - 1;
    for (std::size_t i = 0; i < count; ++i) coatings.push_back(FoodData::getDecorationPath("coating", int(i)).front());
    RefPtr<Image> first = picture(heads.front());
    ASSERT_TRUE(first);
    // The first head is the reference for the other heads and for all coatings; it also meets
    // itself, which trivially passes.
    for (const std::vector<std::string>* list : {&heads, &coatings})
        for (const std::string& name : *list) {
            SCOPED_TRACE(name);
            RefPtr<Image> other = picture(name);
            ASSERT_TRUE(other);
            // The sizes are asserted first because outlineDifference would otherwise read outside
            // the smaller picture.
            ASSERT_EQ(other->getWidth(), first->getWidth());
            ASSERT_EQ(other->getHeight(), first->getHeight());
            // Leaves room for slightly different edge smoothing: of 10,000 pixels, 19 may differ
            // but 20 fail.
            EXPECT_LT(outlineDifference(*first, *other), 0.002);
            EXPECT_EQ(other->getPixel(2, 2).a, 0) << "the head is transparent around it";
        }
}

TEST_F(DecorationResources, EveryCandyKindHasAnIconAndItsSheetPieces) {
    // Loaded before the loop, since both the check that a frame is absent and the checks on the
    // pieces ask this cache.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(kCandySheet));
    std::vector<std::string> icons = FoodData::getIconPath("candy1");
    ASSERT_GE(icons.size(), 8u);
    int kindsWithPieces = 0;
    for (std::size_t kind = 0; kind < icons.size(); ++kind) {
        SCOPED_TRACE(icons[kind]);
        EXPECT_TRUE(picture(icons[kind]));
        // Unlike the strips above, this one has no none icon, so icon and kind share the same
        // index.
        std::vector<std::string> paths = FoodData::getDecorationPath("candy1", int(kind));
        RefPtr<Image> main = picture(paths.front());
        ASSERT_TRUE(main) << "the kind's own picture is a file";
        EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName(paths.front()), nullptr)
            << "a sheet frame would hide the kind's own picture";
        // Path 0 is the file checked above; the pieces start at 1.
        for (std::size_t i = 1; i < paths.size(); ++i) {
            SpriteFrame* piece = SpriteFrameCache::getInstance().getSpriteFrameByName(paths[i]);
            ASSERT_NE(piece, nullptr);
            // The original size is the one before trimming, so a piece cut down in the sheet still
            // has to report the full size of its kind's picture.
            EXPECT_EQ(piece->getOriginalSize().width, float(main->getWidth())) << paths[i];
            EXPECT_EQ(piece->getOriginalSize().height, float(main->getHeight())) << paths[i];
        }
        // Four paths are the kind's own picture and three pieces.
        if (paths.size() >= 4) ++kindsWithPieces;
    }
    EXPECT_GE(kindsWithPieces, 3) << "several kinds come in three or more pieces";
}
