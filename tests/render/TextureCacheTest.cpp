// Textures and the texture cache, in logic-only runs (the null view: no GL) and with drawing.
#include "RenderTestSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// A picture file that has a complete header and nothing after it: any attempt to decode it fails loudly.
void writeHeaderOnlyPicture(const std::string& path, bool jpeg) {
    // The sides differ, so a reader that swaps width and height is caught.
    Image* picture = makePicture(40, 30, [](int x, int y) { return Color4B{std::uint8_t(x), std::uint8_t(y), 0, 255}; });
    std::vector<std::uint8_t> bytes = jpeg ? picture->encodeJpeg(90) : picture->encodePng();
    // A PNG's signature takes 8 bytes and its IHDR chunk 25, so 33 bytes end right after the size.
    // A JPEG keeps its size further in, behind other segments, hence the longer cut.
    bytes.resize(jpeg ? 300 : 33);
    // On failure this assert leaves only the helper; the calling test goes on.
    ASSERT_TRUE(FileUtils::writeFile(path, bytes.data(), bytes.size()));
}

// Runs the cache on a driver without a GL context. The temporary folder is the resource root, so
// tests can use bare names such as "a.png" as well as full paths.
class LogicOnlyTextures : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        // A fatal failure in SetUp keeps the test body from running, so no test here runs with a
        // real context by mistake.
        ASSERT_FALSE(driver_->view().hasGLContext());
        FileUtils::getInstance().setResourceRoot(folder_.root());
        FileUtils::getInstance().setSearchPaths({""});
    }
    // Ends the driver while the temporary folder still exists.
    void TearDown() override { driver_.reset(); }

    TemporaryFolder folder_;
    std::unique_ptr<HeadlessDriver> driver_;
};

TEST_F(LogicOnlyTextures, SizeIsKnownFromTheHeaderWithoutDecoding) {
    writeHeaderOnlyPicture(folder_.path("cut.png"), false);
    writeHeaderOnlyPicture(folder_.path("cut.jpg"), true);
    // Capturing starts after the files are written, so only what loading and stepping log is
    // counted.
    LogCapture log;
    for (const char* name : {"cut.png", "cut.jpg"}) {
        Texture2D* texture = TextureCache::getInstance().addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->getPixelsWide(), 40);
        EXPECT_EQ(texture->getPixelsHigh(), 30);
        EXPECT_EQ(texture->getContentSize(), (Size{40, 30}));
        // Zero is the name GL never gives to a texture.
        EXPECT_EQ(texture->getName(), 0u) << "no GL context, so no upload";
        Sprite* sprite = Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), (Size{40, 30}));
    }
    driver_->step(3); // the scene walk runs; nothing may draw or decode
    EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "nothing was decoded, so nothing failed: " << log.text();
}

TEST_F(LogicOnlyTextures, MissingOrUnreadablePicturesGiveNullAndALogLine) {
    // This file exists but has no picture header, so together with "absent.png" it covers both
    // ways to fail: nothing to open, and nothing to recognise.
    ASSERT_TRUE(FileUtils::writeText(folder_.path("text.png"), "not a picture at all"));
    LogCapture log;
    EXPECT_EQ(TextureCache::getInstance().addImage("absent.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage("text.png"), nullptr);
    EXPECT_EQ(Sprite::create("absent.png"), nullptr);
    Sprite* sprite = Sprite::create();
    EXPECT_FALSE(sprite->setTexture("absent.png"));
    // Failed loads must leave no entry behind under their names.
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
    // The two addImage calls account for the texture lines, Sprite::create and setTexture for the
    // sprite lines; the counts are lower bounds, so further lines do no harm.
    EXPECT_GE(log.count(LogLevel::Warning, "texture"), 2u) << log.text();
    EXPECT_GE(log.count(LogLevel::Warning, "sprite"), 2u) << log.text();
}

// Follows ownership through the cache: the count goes from 2 to 1 when the unheld texture is
// dropped, then to 0 when the held one is removed by hand.
TEST_F(LogicOnlyTextures, CacheSharesAndReleasesTextures) {
    ASSERT_TRUE(makePicture(4, 4, [](int, int) { return kRed; })->saveToFile(folder_.path("a.png")));
    ASSERT_TRUE(makePicture(6, 6, [](int, int) { return kBlue; })->saveToFile(folder_.path("b.png")));
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* a = cache.addImage("a.png");
    EXPECT_EQ(cache.addImage(folder_.path("a.png")), a) << "a resource name and its full path are one texture";
    EXPECT_EQ(cache.getTextureForKey("a.png"), a);
    cache.addImage("b.png");

    // The sprite is in no scene, so this reference is what keeps it, and through it texture a,
    // alive across the step.
    RefPtr<Sprite> holder = Sprite::createWithTexture(a);
    driver_->step(); // the frame's pool lets go of what it held
    // Must come after the step: a texture still held by the pool would count as used, and b would
    // stay.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey("a.png"), a);
    EXPECT_EQ(cache.getTextureForKey("b.png"), nullptr);

    cache.removeTexture(a);
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(holder->getTexture(), a) << "the sprite still holds its texture";
    // From here on a must not be used, as its last known holder is gone.
    holder.reset();

    Texture2D* generated = cache.addImage(makePicture(3, 2, [](int, int) { return kGreen; }), "generated");
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->getContentSize(), (Size{3, 2}));
    // Under a key already taken, the lookup must give what the latest addImage returned; the
    // earlier pointer is not touched again, since its texture may have been released.
    Texture2D* replaced = cache.addImage(makePicture(5, 5, [](int, int) { return kGreen; }), "generated");
    EXPECT_EQ(cache.getTextureForKey("generated"), replaced);
    cache.removeTextureForKey("generated");
    EXPECT_EQ(cache.getTextureForKey("generated"), nullptr);
}

class DrawnTextures : public RenderTest {};

// Puts a good and a damaged picture in the same frame, which also shows that the failed one does
// not keep the other from drawing.
TEST_F(DrawnTextures, PictureIsDecodedOnFirstDrawAndADamagedOneFailsThen) {
    TemporaryFolder folder;
    ASSERT_TRUE(makePicture(8, 8, [](int, int) { return kRed; })->saveToFile(folder.path("good.png")));
    writeHeaderOnlyPicture(folder.path("cut.png"), false);
    Texture2D* good = TextureCache::getInstance().addImage(folder.path("good.png"));
    Texture2D* cut = TextureCache::getInstance().addImage(folder.path("cut.png"));
    // The damaged file still yields a texture, because its header is enough to create one; the
    // failure can only come with the first draw.
    ASSERT_TRUE(good && cut);
    EXPECT_FALSE(good->isUploaded());
    Sprite* shown = Sprite::createWithTexture(good);
    shown->setPosition(32, 64);
    scene()->addChild(shown);
    Sprite* broken = Sprite::createWithTexture(cut);
    broken->setPosition(96, 64);
    scene()->addChild(broken);

    // Starts after both textures are added, so the lines counted come from drawing alone.
    LogCapture log;
    Image* frame = drawFrame();
    EXPECT_TRUE(good->isUploaded());
    EXPECT_FALSE(cut->isUploaded());
    EXPECT_TRUE(nearColor(at(frame, 32, 64), kRed));
    EXPECT_TRUE(nearColor(at(frame, 96, 64), kBlack)) << "a picture that cannot be decoded draws nothing";
    // The report may come from the decoder or from the texture, so the two counts are added and
    // one line is enough.
    EXPECT_GE(log.count(LogLevel::Warning, "image") + log.count(LogLevel::Warning, "texture"), 1u) << log.text();
    // Taken as the baseline: the second frame may add no line of any level.
    std::size_t linesAfterFirstFrame = log.lines().size();
    drawFrame();
    EXPECT_EQ(log.lines().size(), linesAfterFirstFrame) << "a failed upload is reported once, not every frame";
}

} // namespace
