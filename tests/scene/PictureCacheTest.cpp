// A node's children shown from a picture of them: the same picture as drawing them, drawn again exactly when what
// they show changes, and never used where it could be stale.
#include "RenderFixture.h"

#include "engine/platform/GLContext.h"
#include "engine/render/PicturePage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/PictureCache.h"
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

using namespace engine;
using namespace effectstest;

namespace {

// Compares frames drawn through a picture cache with the same frames drawn live, and counts how
// often the cache redraws. The fixture builds a small tree under a node that can switch its cache
// on and off; a test changes something, renders with frame(), and reads the redraw count, the draw
// calls or single pixels. Since the cache reacts to what differs from one frame to the next, the
// number and order of frame() calls are part of each test: an extra one can turn "moving" into
// "stopped". Nodes the cache cannot describe must end up drawn live, with a count of zero.
constexpr Color4B kRed{220, 30, 40, 255};
// Half transparent on purpose: a picture blended wrongly would show up as a different colour where
// this lies over something.
constexpr Color4B kHalfYellow{250, 220, 40, 128};

// Draws its children through a PictureCache, or live when `cached` is off (the picture to compare with).
class CachedNode : public Node {
public:
    static CachedNode* create() { return createInitialised(new (std::nothrow) CachedNode()); }
    // Falls back to drawing live when caching is off, there is no renderer, or the cache declines.
    // The renderer is tested before it is dereferenced. The cache gets this node's full transform,
    // while live drawing passes on the parent's, because Node::visit applies the node's own.
    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags) override {
        if (!isVisible()) return;
        // Names Node::visit explicitly; a plain visit would call this override again without end.
        auto live = [&] { Node::visit(renderer, parentTransform, flags); };
        if (!cached || !renderer || !cache.draw(*this, *renderer, parentTransform * getNodeToParentTransform(), live))
            live();
    }
    bool cached = true;
    PictureCache cache;
};

// A node that draws a quad of its own: nothing the cache can describe.
class OwnDrawing : public Node {
public:
    static OwnDrawing* create() { return createInitialised(new (std::nothrow) OwnDrawing()); }
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) override {
        Quad quad = Renderer::transformedRect(transform, {0, 0, 40, 40});
        for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) v->color = colour;
        renderer->addQuad({}, quad);
    }
    // Written directly by a test, with no setter involved, so nothing announces the change to a
    // cache.
    Color4B colour{30, 200, 60, 255};
};

// The largest gap in any one channel of any pixel, from 0 to 255, so a single wrong pixel is
// enough to show. Sizes are taken from a, so b must be at least as large.
int largestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            largest =
                std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return largest;
}

// Food with a bite: a picture under an inverted clip cut by a disc, with a half-transparent block over it, all at
// places between whole pixels. (Not halfway: a pixel centre on the edge of a texel falls either way with rounding.)
class PictureCacheTest : public RenderFixture {
protected:
    void SetUp() override {
        // Must come first, as the tree built below is attached to the scene at the end.
        RenderFixture::SetUp();
        owner = CachedNode::create();
        owner->setPosition(20.25f, 30.5f);
        food = disc(120, kRed);
        food->setPosition(110.4f, 150.7f);
        bite = disc(50, {0, 0, 0, 255});
        bite->setPosition(150.3f, 190.6f);
        stencil = Node::create();
        stencil->addChild(bite);
        clip = ClippingNode::create(stencil);
        clip->setInverted(true);
        clip->setAlphaThreshold(0.05f);
        // Only the food is under the clip. The block is a child of the owner, so the bite does not
        // cut it.
        clip->addChild(food);
        owner->addChild(clip);
        glaze = block(kHalfYellow, {60.5f, 120.5f, 90, 40});
        owner->addChild(glaze);
        scene_->addChild(owner);
    }

    // The frame drawn live, then through the cache: how far apart they are (0 = the same picture).
    int differenceFromLive() {
        // Renders two frames, the first without consulting the cache and the second through it,
        // and leaves caching on. Tests that count redraws have to allow for that second frame.
        owner->cached = false;
        // Held by reference, because another frame is rendered before the two images are compared.
        RefPtr<Image> live(frame());
        owner->cached = true;
        Image* shown = frame();
        EXPECT_TRUE(live && shown);
        // A missing image counts as the greatest difference, so callers that expect 1 or less fail
        // as well.
        const int d = live && shown ? largestDifference(*live, *shown) : 255;
        // Numbers the image pairs over the whole run; it goes up only after the second file, so
        // both files of a pair share a number.
        static int dumps = 0;
        if (std::getenv("PICTURE_CACHE_DUMP") && d > 1) {
            live->saveToFile("/tmp/pc-live" + std::to_string(dumps) + ".png");
            shown->saveToFile("/tmp/pc-shown" + std::to_string(dumps++) + ".png");
        }
        return d;
    }

    // The scene drawn between frames into a picture of `wide` x `high` pixels of the whole frame, as the keepsake
    // photo and the measurement of the food are taken; `drawCalls` gets what that took.
    RefPtr<Image> pictureOfTheScene(int wide, int high, std::uint32_t* drawCalls = nullptr) {
        RefPtr<RenderTexture> photo = RenderTexture::create(wide, high);
        if (!photo) return nullptr;
        photo->setDrawArea({0, 0, kFrame.width, kFrame.height});
        renderer().flush();
        const std::uint32_t before = renderer().getCurrentStats().drawCalls;
        photo->beginWithClear(0, 0, 0, 0);
        scene_->visit(&renderer(), AffineTransform::identity(), 0);
        photo->end();
        RefPtr<Image> picture(photo->newImage());
        if (drawCalls) *drawCalls = renderer().getCurrentStats().drawCalls - before;
        return picture;
    }

public: // the cases below change them
    // SetUp assigns these afresh. After a test calls TearDown and SetUp itself, values copied
    // earlier are out of date.
    CachedNode* owner = nullptr;
    Sprite* food = nullptr;
    Sprite* bite = nullptr;
    Node* stencil = nullptr;
    ClippingNode* clip = nullptr;
    LayerColor* glaze = nullptr;
};

TEST_F(PictureCacheTest, ShowsWhatDrawingTheChildrenShowsInOneQuad) {
    owner->cached = false;
    frame();
    const std::uint32_t liveDrawCalls = renderer().getLastFrameStats().drawCalls;

    EXPECT_LE(differenceFromLive(), 1);
    EXPECT_EQ(owner->cache.getRedrawCount(), 1u);
    renderer().setDamageTracking(false); // unchanged frames are drawn, to count what one draws
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(owner->cache.getRedrawCount(), 1u) << "nothing changed: the picture is shown as it is";
    EXPECT_EQ(renderer().getLastFrameStats().drawCalls, 2u) << "the backdrop and the picture";
    EXPECT_GT(liveDrawCalls, 2u);

    Image* picture = frame();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(near(at(*picture, {150.3f + 20.25f, 190.6f + 30.5f}), kBackdrop)) << "the bite";
    EXPECT_TRUE(near(at(*picture, {110 + 20.25f, 100 + 30.5f}), kRed)) << show(at(*picture, {130, 130}));
}

TEST_F(PictureCacheTest, EveryChangeToWhatShowsDrawsThePictureOnceMore) {
    struct Case {
        const char* change;
        std::function<void(PictureCacheTest&)> apply;
    };
    const Case cases[] = {
        {"a child moves", [](PictureCacheTest& t) { t.food->setPosition(100.2f, 140.1f); }},
        {"a bite is cut",
         [](PictureCacheTest& t) {
             Sprite* more = disc(40, {0, 0, 0, 255});
             more->setPosition(80.3f, 120.2f);
             t.stencil->addChild(more);
         }},
        {"the bite moves", [](PictureCacheTest& t) { t.bite->setPosition(120.3f, 150.2f); }},
        {"a child fades", [](PictureCacheTest& t) { t.food->setOpacity(100); }},
        {"a child is tinted",
         [](PictureCacheTest& t) {
             t.food->setColor({120, 255, 255});
         }},
        {"a child is hidden", [](PictureCacheTest& t) { t.glaze->setVisible(false); }},
        {"a child is removed", [](PictureCacheTest& t) { t.glaze->removeFromParent(); }},
        {"a child is added",
         [](PictureCacheTest& t) {
             t.owner->addChild(block(kRed, {0, 0, 30, 30}));
         }},
        {"a child goes under another", [](PictureCacheTest& t) { t.glaze->setLocalZOrder(-1); }},
        {"a sprite shows part of its picture",
         [](PictureCacheTest& t) {
             t.food->setTextureRect({0, 0, 60, 120});
         }},
        {"a sprite shows another picture",
         [](PictureCacheTest& t) {
             t.food->setTexture(disc(120, {40, 60, 230, 255})->getTexture());
         }},
        {"the clip turns over", [](PictureCacheTest& t) { t.clip->setInverted(false); }},
        {"the clip's threshold changes", [](PictureCacheTest& t) { t.clip->setAlphaThreshold(1); }},
        {"a parent fades the owner's content",
         [](PictureCacheTest& t) {
             // The owner draws nothing itself, so its opacity shows only if it is passed on to the
             // children. Both calls fall before the next frame and so count as one change.
             t.owner->setCascadeOpacityEnabled(true);
             t.owner->setOpacity(128);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Rebuilds the tree for each case, so the redraw count starts from zero and changes do not
        // pile up. The framework's own SetUp and TearDown pair up with the first and last of
        // these.
        TearDown();
        SetUp();
        frame();
        ASSERT_EQ(owner->cache.getRedrawCount(), 1u);
        c.apply(*this);
        frame();
        EXPECT_EQ(owner->cache.getRedrawCount(), 2u);
        frame();
        EXPECT_EQ(owner->cache.getRedrawCount(), 2u) << "once per change";
        EXPECT_LE(differenceFromLive(), 1);
    }
}

TEST_F(PictureCacheTest, WhileTheOwnerMovesThePictureMovesWithItAndIsMadeAgainWhereItStops) {
    frame();
    ASSERT_EQ(owner->cache.getRedrawCount(), 1u);
    for (int step = 1; step <= 10; ++step) {
        // Whole-pixel steps keep the fractions .25 and .5 of the starting place, so the picture's
        // pixels keep lining up with the screen's.
        owner->setPosition(20.25f + 3 * step, 30.5f + 2 * step);
        frame();
    }
    EXPECT_EQ(owner->cache.getRedrawCount(), 1u) << "moved along, not drawn again";
    // Moves once more so that the cached frame of the comparison still sees a moving owner.
    // Without this step that frame would count as the stop and redraw the picture.
    owner->setPosition(owner->getPositionX() + 3, owner->getPositionY() + 2);
    EXPECT_LE(differenceFromLive(), 1) << "carried by whole pixels, the picture is as drawing it";
    EXPECT_EQ(owner->cache.getRedrawCount(), 1u);
    // The first cached frame in which the owner is where it was in the one before.
    frame();
    EXPECT_EQ(owner->cache.getRedrawCount(), 2u) << "made again where it stopped";
    frame();
    EXPECT_EQ(owner->cache.getRedrawCount(), 2u);

    owner->setScale(1.1f);
    frame();
    EXPECT_EQ(owner->cache.getRedrawCount(), 2u) << "a little larger: the picture is stretched for now";
    owner->setScale(1.5f);
    frame();
    EXPECT_EQ(owner->cache.getRedrawCount(), 3u) << "much larger: made again, not blurred";
    frame();
    EXPECT_LE(differenceFromLive(), 1);
}

TEST_F(PictureCacheTest, ContentMovingInFromOffTheScreenIsAlreadyInThePicture) {
    // Half of the food off the left edge: the picture holds it whole, so moving in shows all of it at once.
    owner->setPosition(-120, 30.5f);
    frame();
    ASSERT_EQ(owner->cache.getRedrawCount(), 1u);
    owner->setPosition(20, 30.5f);
    Image* picture = frame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(owner->cache.getRedrawCount(), 1u);
    // This point of the food was at x = 90 - 120 = -30 in the first frame, off the screen. Red at
    // x = 110 without a redraw means the picture held it all along.
    EXPECT_TRUE(near(at(*picture, {90 + 20, 100 + 30.5f}), kRed)) << show(at(*picture, {110, 130}));
}

TEST_F(PictureCacheTest, PicturesShareOnePageAndSoADrawCall) {
    CachedNode* other = CachedNode::create();
    other->addChild(block({40, 60, 230, 200}, {200.5f, 300.25f, 60, 80}));
    scene_->addChild(other);
    // Both are switched by hand, because differenceFromLive switches only the owner.
    other->cached = owner->cached = false;
    RefPtr<Image> live(frame());
    other->cached = owner->cached = true;
    Image* shown = frame();
    ASSERT_TRUE(live && shown);
    EXPECT_LE(largestDifference(*live, *shown), 1);
    frame();
    EXPECT_EQ(renderer().getLastFrameStats().drawCalls, 2u) << "the backdrop, then both pictures";
}

TEST_F(PictureCacheTest, WhenThePageStartsOverEveryPictureIsCopiedAgain) {
    frame();
    ASSERT_EQ(owner->cache.getRedrawCount(), 1u);
    // A picture changing size every frame takes a new place every frame, until the page is full and starts over.
    CachedNode* growing = CachedNode::create();
    LayerColor* square = block({40, 60, 230, 255}, {0, 0, 300, 300});
    growing->addChild(square);
    growing->setPosition(10, 10);
    scene_->addChild(growing);
    // The sides grow from 300 to 319, which adds up to about 1.92 million square units of page
    // over the 20 frames.
    for (int i = 0; i < 20; ++i) {
        square->setContentSize({300.0f + i, 300.0f + i});
        frame();
    }
    // The owner itself never changes here, so a redraw beyond the first comes from the page. A
    // range is accepted because the exact number depends on how often the page fills up.
    EXPECT_GE(owner->cache.getRedrawCount(), 2u) << "its place went with the old page";
    EXPECT_LE(owner->cache.getRedrawCount(), 4u);
    // Taken out first, since the comparison would leave this node cached in both of its frames.
    growing->removeFromParent();
    EXPECT_LE(differenceFromLive(), 1);
}

TEST_F(PictureCacheTest, ThePageIsLetGoOfWhenNoPictureShowsFromIt) {
    frame();
    // Asks for the page by colour format. The pointer is kept, because the page itself is expected
    // to outlast its texture.
    PicturePage* page = renderer().getPicturePage(glcontext::colorTextureFormat());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->getTexture(), nullptr);
    owner->removeFromParent();
    // Two frames without a picture are allowed before the texture has to be gone.
    frame();
    frame();
    EXPECT_EQ(page->getTexture(), nullptr);
}

TEST_F(PictureCacheTest, ContentItCannotDescribeIsDrawnLive) {
    struct Case {
        const char* content;
        std::function<Node*()> make;
    };
    const Case cases[] = {
        {"a node drawing on its own", [] { return OwnDrawing::create(); }},
        {"a sprite showing a render texture",
         [] {
             RenderTexture* target = RenderTexture::create(40, 40);
             target->clear(0.2f, 0.8f, 0.3f, 1);
             return Sprite::createWithTexture(target->getTexture());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TearDown();
        SetUp();
        Node* content = c.make();
        content->setPosition(200, 300);
        // Placed under the clip, two levels below the owner, so the cache has to look beyond its
        // direct children.
        clip->addChild(content);
        frame();
        EXPECT_EQ(owner->cache.getRedrawCount(), 0u);
        // Exactly zero, with no allowance for rounding: both frames are drawn live and must match.
        EXPECT_EQ(differenceFromLive(), 0);
        EXPECT_EQ(owner->cache.getRedrawCount(), 0u);
    }
}

TEST_F(PictureCacheTest, ANodeThatDrawsOnItsOwnShowsEachChangeAtOnce) {
    OwnDrawing* own = OwnDrawing::create();
    own->setPosition(200, 300);
    clip->addChild(own);
    frame();
    own->colour = {240, 240, 240, 255};
    Image* picture = frame();
    ASSERT_NE(picture, nullptr);
    // The middle of the 40 by 40 quad: its own position, plus the owner's, plus half its side.
    EXPECT_TRUE(near(at(*picture, {200 + 20.25f + 20, 300 + 30.5f + 20}), own->colour))
        << show(at(*picture, {240, 350}));
    EXPECT_EQ(owner->cache.getRedrawCount(), 0u);
}

TEST_F(PictureCacheTest, DrawnIntoARenderTextureTheChildrenAreDrawnLive) {
    frame();
    ASSERT_EQ(owner->cache.getRedrawCount(), 1u);
    // A picture of the scene taken between frames (the keepsake photo), of content changed since the screen showed
    // it: the screen's picture is out of date there.
    food->setTexture(disc(120, {40, 60, 230, 255})->getTexture());
    RefPtr<Image> picture = pictureOfTheScene(320, 480);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(at(*picture, {110 + 20.25f, 100 + 30.5f}), {40, 60, 230, 255}))
        << "the food as it is now: " << show(at(*picture, {130, 130}));
    EXPECT_EQ(owner->cache.getRedrawCount(), 1u);
}

// A picture of the scene at the screen's scale (the measurement of the food left, the keepsake photo) shows the
// screen's picture while it is up to date: one draw call for the owner instead of its clip, and the same pixels as
// drawing live. At another scale it would be resampled, so there the children are drawn live.
TEST_F(PictureCacheTest, APictureOfTheSceneAtTheScreensScaleShowsTheUpToDatePicture) {
    frame();
    ASSERT_EQ(owner->cache.getRedrawCount(), 1u);
    struct Case {
        const char* name;
        bool cached;
        float scale; // design units to the picture's pixels
    };
    const Case cases[] = {{"live", false, 1}, {"from the picture", true, 1}, {"at half the scale", true, 0.5f}};
    std::uint32_t drawCalls[3] = {};
    RefPtr<Image> pictures[3];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        owner->cached = cases[i].cached;
        pictures[i] = pictureOfTheScene(static_cast<int>(kFrame.width * cases[i].scale),
                                        static_cast<int>(kFrame.height * cases[i].scale), &drawCalls[i]);
        ASSERT_TRUE(pictures[i]);
    }
    EXPECT_EQ(drawCalls[1], 2u) << "the backdrop and the picture";
    EXPECT_GT(drawCalls[0], drawCalls[1]);
    EXPECT_EQ(drawCalls[2], drawCalls[0]) << "live at another scale";
    EXPECT_LE(largestDifference(*pictures[0], *pictures[1]), 1);
    EXPECT_EQ(owner->cache.getRedrawCount(), 1u) << "a picture of the scene never makes the screen's picture";

    // Changed since the screen showed it: drawn live, so the change is there.
    owner->cached = true;
    glaze->setOpacity(255);
    glaze->setColor({40, 60, 230});
    RefPtr<Image> changed = pictureOfTheScene(static_cast<int>(kFrame.width), static_cast<int>(kFrame.height));
    ASSERT_TRUE(changed);
    const Vec2 onGlaze{60.5f + 45 + 20.25f, 120.5f + 20 + 30.5f};
    EXPECT_TRUE(near(at(*changed, onGlaze), {40, 60, 230, 255})) << show(at(*changed, onGlaze));
}

TEST_F(PictureCacheTest, OffTheScreenItDrawsNothing) {
    renderer().setDamageTracking(false); // the frame is drawn although the screen shows what it showed
    owner->setPosition(2000, 2000);
    frame();
    EXPECT_EQ(owner->cache.getRedrawCount(), 0u);
    EXPECT_EQ(renderer().getLastFrameStats().drawCalls, 1u) << "the backdrop only";
}

} // namespace
