// Pictures of nodes kept in the writable folder: a save that cannot be done keeps the old picture whole, a save that
// is done replaces it and what shows of it.
#include "GameFixture.h"

#include "helpers/NodePicture.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"

using namespace engine;

namespace {

class NodePictureTest : public GameFixture {
protected:
    NodePictureTest() : GameFixture({640, 960}, true) {}
};

TEST_F(NodePictureTest, AFailedSaveKeepsTheOldPictureAndADoneOneReplacesIt) {
    const std::string path = NodePicture::writablePath("candy0.png");
    ASSERT_TRUE(Image::createBlank(8, 8, {200, 40, 90, 255})->saveToFile(path));
    const auto oldBytes = FileUtils::readFile(path);
    ASSERT_NE(NodePicture::load("candy0.png"), nullptr); // shown, so cached
    LayerColor* square = LayerColor::create({10, 200, 30, 255}, 16, 16);

    {
        LogCapture logs{LogLevel::Error};
        EXPECT_FALSE(NodePicture::save(square, {0, 0}, "candy0.png")) << "no picture of no pixels";
        EXPECT_FALSE(logs.lines().empty());
    }
    EXPECT_EQ(FileUtils::readFile(path), oldBytes) << "the old picture is kept whole";
    Texture2D* cached = TextureCache::getInstance().getTextureForKey(path);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->getPixelsWide(), 8) << "and still shows";

    ASSERT_TRUE(NodePicture::save(square, {16, 16}, "candy0.png"));
    RefPtr<Image> saved = Image::createWithFile(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getWidth(), 16);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(path), nullptr) << "the old picture's texture is dropped";
    Texture2D* shown = NodePicture::load("candy0.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPixelsWide(), 16);
}

} // namespace
