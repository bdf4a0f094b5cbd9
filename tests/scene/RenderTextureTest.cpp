// Render textures: drawing nodes into them, reading back upright with straight alpha, PNG and JPEG files, the
// sprite that shows them, clipping inside them, and the logic-only fallback.
#include "RenderFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/RenderTexture.h"

using namespace engine;
using namespace effectstest;

namespace {

// Draws a small node tree into an off-screen picture and checks what comes out by three routes: an
// image read back, a saved file and the sprite on screen. drawn() queues the drawing between
// beginWithClear and end, and the tests read back with no frame in between, so reading has to run
// the queue first. Nodes count y upwards and images count rows downwards, so an upside-down result
// leaves pixel (10, 10) empty instead of red. The last test goes through the same calls with no
// renderer at all.
constexpr Color4B kRed{220, 30, 40, 255};
constexpr Color4B kBlue{30, 60, 220, 255};
// Straight alpha keeps the green at its full 200; the premultiplied form of the same colour has
// about 200 * 128 / 255 = 100.
constexpr Color4B kHalfGreen{0, 200, 0, 128};

// Red at the upper left, blue at the lower right, a half-transparent green bar in the middle: orientation and alpha
// both show.
Node* quadrants() {
    Node* root = Node::create();
    root->addChild(block(kRed, {0, 50, 50, 50}));
    root->addChild(block(kBlue, {50, 0, 50, 50}));
    // The bar spans y 40..60, so it overlaps the red block above 50 and the blue one below it.
    // Image row 50 covers y 49..50, so at x = 20 it lies just under the red block with nothing but
    // the bar in it.
    LayerColor* bar = block({0, 200, 0, 255}, {0, 40, 100, 20});
    bar->setOpacity(128);
    root->addChild(bar);
    return root;
}

class RenderTextureTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        FileUtils::getInstance().setWritablePath(folder_.root());
    }
    RenderTexture* drawn(Node* content, int w = 100, int h = 100) {
        RenderTexture* rt = RenderTexture::create(w, h);
        EXPECT_NE(rt, nullptr);
        rt->beginWithClear(0, 0, 0, 0);
        // The content is visited by hand with the identity transform, so its coordinates are
        // picture pixels from the lower left corner and it needs no parent. The caller keeps it
        // alive.
        content->visit(&renderer(), AffineTransform::identity(), 0);
        rt->end();
        return rt;
    }
    TemporaryFolder folder_;
};

TEST_F(RenderTextureTest, ReadsBackUprightWithStraightAlpha) {
    RefPtr<Node> content = quadrants();
    Image* image = drawn(content)->newImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 100);
    ASSERT_EQ(image->getHeight(), 100);
    EXPECT_TRUE(near(image->getPixel(10, 10), kRed)) << show(image->getPixel(10, 10));  // rows top to bottom
    EXPECT_TRUE(near(image->getPixel(90, 90), kBlue)) << show(image->getPixel(90, 90));
    EXPECT_EQ(image->getPixel(90, 10).a, 0) << "cleared to transparent";
    // The wider tolerance covers 8-bit rounding: dividing by 128 / 255 about doubles an error, so
    // a premultiplied green of 100 comes back as 199 and 101 as 201.
    EXPECT_TRUE(near(image->getPixel(20, 50), kHalfGreen, 4)) << show(image->getPixel(20, 50));
}

TEST_F(RenderTextureTest, ReadsBackPremultipliedOnRequest) {
    // The half-transparent bar over nothing: its green as drawn, halved by its alpha; the opaque parts as they are.
    RefPtr<Node> content = quadrants();
    Image* image = drawn(content)->newImage(RenderTexture::Alpha::Premultiplied);
    ASSERT_NE(image, nullptr);
    const Color4B bar = image->getPixel(20, 50);
    // The expected green is 200 * 128 / 255, about 100. It is worked out from the alpha just read,
    // so a rounding step in alpha does not count twice.
    EXPECT_NEAR(bar.g, 200 * bar.a / 255.0, 2) << show(bar);
    EXPECT_NEAR(bar.a, 128, 2) << show(bar);
    EXPECT_TRUE(near(image->getPixel(10, 10), kRed)) << show(image->getPixel(10, 10));
}

TEST_F(RenderTextureTest, SavesPngToTheWritableFolderAndLoadsBackTheSame) {
    RefPtr<Node> content = quadrants();
    RenderTexture* rt = drawn(content);
    RefPtr<Image> before = rt->newImage();
    ASSERT_TRUE(rt->saveToFile("candy0.png"));
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"candy0.png"}) << "no temporary file left";
    RefPtr<Image> loaded = Image::createWithFile(folder_.root() + "candy0.png");
    ASSERT_NE(loaded.get(), nullptr);
    PictureDifference d = comparePictures(*loaded, *before, 0);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.differingPixels, 0) << "largest difference " << d.largestChannelDelta;

    // Saved again over the same name: the new picture replaces the old one.
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("candy0.png"));
    RefPtr<Image> replaced = Image::createWithFile(folder_.root() + "candy0.png");
    EXPECT_TRUE(near(replaced->getPixel(10, 10), {0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, SavesJpegByExtensionAndOpaquePngOnRequest) {
    RefPtr<Node> content = quadrants();
    RenderTexture* rt = drawn(content);
    ASSERT_TRUE(rt->saveToFile("keepsake.jpg"));
    // The file's own bytes are checked, since a picture that loads could be in either format and
    // would not show that the extension chose the encoder.
    auto bytes = FileUtils::readFile(folder_.root() + "keepsake.jpg");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Image::detectFormat(bytes->data(), bytes->size()), Image::Format::Jpeg);
    RefPtr<Image> jpeg = Image::createWithFile(folder_.root() + "keepsake.jpg");
    ASSERT_NE(jpeg.get(), nullptr);
    EXPECT_TRUE(near(jpeg->getPixel(10, 10), kRed, 12)) << show(jpeg->getPixel(10, 10));
    EXPECT_TRUE(near(jpeg->getPixel(90, 90), kBlue, 12)) << show(jpeg->getPixel(90, 90));

    // With false the picture is saved opaque: the bar's green stays at its premultiplied 100 and
    // its alpha becomes 255.
    ASSERT_TRUE(rt->saveToFile("share.png", false));
    RefPtr<Image> opaque = Image::createWithFile(folder_.root() + "share.png");
    EXPECT_TRUE(near(opaque->getPixel(90, 10), {0, 0, 0, 255})) << "transparent parts lie on black";
    EXPECT_TRUE(near(opaque->getPixel(20, 50), {0, 100, 0, 255}, 4)) << show(opaque->getPixel(20, 50));
}

TEST_F(RenderTextureTest, AFailedSaveReportsFalseAndLeavesNoFile) {
    RefPtr<Node> content = quadrants();
    RenderTexture* rt = drawn(content);
    LogCapture log;
    // A plain file stands where the path needs a folder, so the picture cannot be created whatever
    // the user's rights are.
    std::string blocked = folder_.write("blocker", "a file, not a folder") + "/picture.png";
    EXPECT_FALSE(rt->saveToFile(blocked));
    EXPECT_EQ(log.lines().size(), 1u) << "said once: " << log.text();
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"blocker"});
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureUprightOnScreen) {
    RefPtr<Node> content = quadrants();
    RenderTexture* rt = drawn(content);
    rt->setPosition(110, 190); // the picture covers (110..210, 190..290) on screen
    scene_->addChild(rt);
    Image* picture = frame();
    // Screen point (120, 280) is (10, 90) in the picture, its red upper left; (200, 280) is (90,
    // 90), which stayed transparent.
    EXPECT_TRUE(near(at(*picture, {120, 280}), kRed)) << show(at(*picture, {120, 280}));
    EXPECT_TRUE(near(at(*picture, {200, 200}), kBlue)) << show(at(*picture, {200, 200}));
    EXPECT_TRUE(near(at(*picture, {200, 280}), kBackdrop));
    EXPECT_TRUE(rt->getSprite()->isFlippedY());
}

TEST_F(RenderTextureTest, ClippingWorksInsideARenderTextureAndTheScreenIsUntouched) {
    // The decorated candy: pieces cut to the candy's outline, drawn into a picture while a clip is open on screen.
    Sprite* outline = disc(80, {255, 255, 255, 255});
    outline->setPosition(50, 50);
    ClippingNode* clip = ClippingNode::create(outline);
    clip->setAlphaThreshold(0.01f);
    clip->addChild(block(kRed, {0, 0, 100, 100}));
    RefPtr<Node> keep = clip;
    RenderTexture* rt = drawn(clip);
    RefPtr<Image> image = rt->newImage();
    EXPECT_TRUE(near(image->getPixel(50, 50), kRed));
    // This pixel is about 66 from the centre. The red block covers it, so without the clip it
    // would be opaque red.
    EXPECT_EQ(image->getPixel(3, 3).a, 0) << "outside the outline";

    Image* screen = frame();
    EXPECT_TRUE(near(at(*screen, {50, 50}), kBackdrop)) << "the render texture drew nothing on screen";
}

TEST_F(RenderTextureTest, AReleasedRenderTextureLivesUntilItsQueuedDrawingHasRun) {
    std::int64_t before = Ref::liveObjectCount();
    {
        // The inner scope drops this reference at its end and the drain below drops the pool's,
        // which leaves the queued commands to keep the object alive.
        RefPtr<RenderTexture> rt = RenderTexture::create(32, 32);
        rt->beginWithClear(1, 0, 0, 1);
        rt->end();
    }
    AutoreleasePool::instance().drain(); // nobody holds it now, but its commands are still queued
    EXPECT_GT(Ref::liveObjectCount(), before);
    driver().step(); // the frame's flush runs them, then it goes
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(RenderTextureLogicOnly, WorksWithoutGLAndReadsBackTransparent) {
    HeadlessDriver driver; // null view
    TemporaryFolder folder;
    FileUtils::getInstance().setWritablePath(folder.root());
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    // The clear asks for opaque red, so the alpha of 0 read below shows that nothing was drawn.
    rt->beginWithClear(1, 0, 0, 1);
    Node::create()->visit(nullptr, AffineTransform::identity(), 0);
    rt->end();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(image->getHeight(), 32);
    EXPECT_EQ(image->getPixel(5, 5).a, 0);
    EXPECT_TRUE(rt->saveToFile("candy0.png"));
    EXPECT_TRUE(FileUtils::fileExistsAt(folder.root() + "candy0.png"));
    ASSERT_NE(rt->getSprite(), nullptr);
    EXPECT_EQ(rt->getSprite()->getContentSize(), (Size{64, 32}));
}

} // namespace
