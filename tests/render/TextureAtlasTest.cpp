// Small pictures of the texture cache share atlas pages: they draw in fewer calls and look exactly as they do on
// textures of their own, also scaled and turned (the edge pixels repeated around each picture keep its border).
#include "RenderTestSupport.h"

#include "../support/Golden.h"

#include "engine/render/TextureAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A picture whose every pixel differs from its neighbours, with a border of its own colour, so that a sample
// taken from the wrong place (a neighbour in the page, the wrong row) shows.
Image* distinctPicture(int index, int width, int height) {
    return makePicture(width, height, [=](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
            return Color4B{static_cast<std::uint8_t>(40 + 17 * index), 255, static_cast<std::uint8_t>(200 - 9 * index),
                           255};
        return Color4B{static_cast<std::uint8_t>(x * 7 + index * 31), static_cast<std::uint8_t>(y * 5 + index * 13),
                       static_cast<std::uint8_t>((x + y) * 3), 255};
    });
}

class Atlas : public RenderTest {
protected:
    Atlas() : RenderTest({320, 320}) {}

    void SetUp() override {
        RenderTest::SetUp();
        scene()->addChild(LayerColor::create({90, 90, 90, 255}));
    }

    // Pictures as files, cached by full path.
    Texture2D* pictureFile(const std::string& name, Image* picture) {
        EXPECT_TRUE(picture->saveToFile(folder_.path(name)));
        return TextureCache::getInstance().addImage(folder_.path(name));
    }
    std::vector<Texture2D*> smallPictures(int count) {
        std::vector<Texture2D*> textures;
        for (int i = 0; i < count; ++i)
            textures.push_back(
                pictureFile("small" + std::to_string(i) + ".png", distinctPicture(i, 9 + 5 * i, 30 - i)));
        return textures;
    }
    // Each picture once, in turn, some of them scaled or turned.
    void showInTurn(const std::vector<Texture2D*>& textures) {
        for (std::size_t i = 0; i < textures.size(); ++i) {
            Sprite* s = Sprite::createWithTexture(textures[i]);
            s->setPosition(40.0f + static_cast<float>(i % 5) * 60, 40.0f + static_cast<float>(i / 5) * 70);
            if (i % 3 == 1) s->setScale(1.7f);
            if (i % 3 == 2) s->setRotation(33);
            if (i % 4 == 3) s->setScale(0.6f);
            scene()->addChild(s);
        }
    }
    RefPtr<Image> frameWithPacking(bool packing, std::uint32_t& drawCalls) {
        renderer()->setPackingPictures(packing);
        RefPtr<Image> frame = drawFrame();
        drawCalls = renderer()->getLastFrameStats().drawCalls;
        return frame;
    }

    TemporaryFolder folder_;
};

TEST_F(Atlas, APackedSceneDrawsInFewerCallsAndTheSamePixels) {
    std::vector<Texture2D*> textures = smallPictures(12);
    showInTurn(textures);
    std::uint32_t alone = 0, packed = 0;
    RefPtr<Image> before = frameWithPacking(false, alone);
    RefPtr<Image> after = frameWithPacking(true, packed);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(alone, 13u) << "the backdrop and one call per picture";
    EXPECT_EQ(packed, 2u) << "the backdrop and one call for every picture";
    for (Texture2D* texture : textures) EXPECT_NE(texture->getAtlasPage(), nullptr) << texture->getPath();
    PictureDifference difference = comparePictures(*after, *before, 0);
    EXPECT_EQ(difference.differingPixels, 0) << "largest channel difference " << difference.largestChannelDelta;
    EXPECT_EQ(renderer()->getAtlas()->pageCount(), 1u);
}

TEST_F(Atlas, BigAndNearestPicturesStayOnTheirOwn) {
    std::vector<Texture2D*> textures = smallPictures(3);
    Texture2D* big = pictureFile("big.png", distinctPicture(20, 1100, 20));
    Texture2D* large = pictureFile("large.png", distinctPicture(22, 600, 600));
    Texture2D* strip = pictureFile("strip.png", distinctPicture(23, 600, 60));
    Texture2D* nearest = pictureFile("nearest.png", distinctPicture(21, 20, 20));
    nearest->setAntiAlias(false);
    TextureCache::getInstance().addImage(makePicture(4, 4, [](int, int) { return kGreen; }), "keyed");
    for (Texture2D* texture : {strip, big, large, nearest}) textures.push_back(texture);
    showInTurn(textures);
    drawFrame();
    for (int i = 0; i < 3; ++i) EXPECT_NE(textures[static_cast<std::size_t>(i)]->getAtlasPage(), nullptr);
    EXPECT_NE(strip->getAtlasPage(), nullptr) << "a long strip of little area shares a page";
    EXPECT_EQ(big->getAtlasPage(), nullptr) << "wider than a picture that shares a page may be";
    EXPECT_EQ(large->getAtlasPage(), nullptr) << "more area than a picture that shares a page may have";
    EXPECT_EQ(nearest->getAtlasPage(), nullptr) << "pages filter linearly";
    EXPECT_NE(TextureCache::getInstance().getTextureForKey("keyed")->getAtlasPage(), nullptr)
        << "a decoded picture in the cache is packed like a file";
    EXPECT_EQ(renderer()->getLastFrameStats().drawCalls, 5u) << "backdrop, the four packed ones, then one each";

    // Switching a packed picture to nearest filtering takes it out of its page.
    textures[0]->setAntiAlias(false);
    EXPECT_EQ(textures[0]->getAtlasPage(), nullptr);
    drawFrame();
    EXPECT_EQ(renderer()->getLastFrameStats().drawCalls, 6u) << "it draws on its own now, before the other three";
}

// Every packed picture sits in the page at its uv rectangle, with its edge pixels repeated around it, and no two
// pictures' cells (picture and repeated edge) overlap.
TEST_F(Atlas, PlacesMapToThePicturesPixelsWithTheirEdgesRepeated) {
    std::vector<Texture2D*> textures = smallPictures(10);
    showInTurn(textures);
    drawFrame();
    const int e = renderer()->getAtlas()->options().extrusion;
    struct Cell {
        Texture2D* texture;
        Rect place;
    };
    std::vector<Cell> cells;
    for (Texture2D* texture : textures) {
        Texture2D* page = texture->getAtlasPage();
        ASSERT_NE(page, nullptr);
        const float wide = static_cast<float>(page->getPixelsWide()), high = static_cast<float>(page->getPixelsHigh());
        const float x = texture->atlasU(0) * wide, y = texture->atlasV(0) * high;
        EXPECT_FLOAT_EQ(texture->atlasU(1) * wide - x, static_cast<float>(texture->getPixelsWide()));
        EXPECT_FLOAT_EQ(texture->atlasV(1) * high - y, static_cast<float>(texture->getPixelsHigh()));
        EXPECT_FLOAT_EQ(x, std::round(x)) << "whole pixels";
        cells.push_back({texture, {x, y, texture->getContentSize().width, texture->getContentSize().height}});
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            Rect a = cells[i].place, b = cells[j].place;
            const bool apart = a.getMaxX() + e <= b.getMinX() - e || b.getMaxX() + e <= a.getMinX() - e ||
                               a.getMaxY() + e <= b.getMinY() - e || b.getMaxY() + e <= a.getMinY() - e;
            EXPECT_TRUE(apart) << cells[i].texture->getPath() << " and " << cells[j].texture->getPath();
        }

    // The page itself, shown 1:1 around each picture's cell: the picture, and its edges repeated e pixels out.
    scene()->removeAllChildren();
    for (const Cell& cell : cells) {
        Texture2D* page = cell.texture->getAtlasPage();
        Rect around{cell.place.origin.x - e, cell.place.origin.y - e, cell.place.size.width + 2 * e,
                    cell.place.size.height + 2 * e};
        Sprite* shown = Sprite::createWithTexture(page, around);
        shown->setAnchorPoint({0, 0});
        shown->setPosition(10, 10);
        scene()->addChild(shown);
        Image* frame = drawFrame();
        Image* picture = cell.texture->getImage();
        ASSERT_TRUE(frame && picture);
        const int w = picture->getWidth(), h = picture->getHeight();
        int wrong = 0;
        for (int y = -e; y < h + e; ++y)
            for (int x = -e; x < w + e; ++x) {
                Color4B expected = picture->getPixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
                // Frame rows run top down; the cell's top row is the frame row under design y 10 + h + 2e.
                Color4B seen = frame->getPixel(10 + e + x, frame->getHeight() - 10 - h - 2 * e + (y + e));
                if (!nearColor(seen, expected, 0)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << cell.texture->getPath();
        shown->removeFromParent();
    }
}

// A page holds no more empty room than a little rounding: it is made as tall as its pictures reach, and it is made
// once. Pictures that come later take a page of their own; the first one is never copied into a taller one (which
// held both at once) and its pictures stay where they were.
TEST_F(Atlas, APageIsMadeOnceAsTallAsItsPictures) {
    std::vector<Texture2D*> first = smallPictures(6);
    showInTurn(first);
    drawFrame();
    const TextureAtlas& atlas = *renderer()->getAtlas();
    ASSERT_EQ(atlas.pageCount(), 1u);
    RefPtr<Texture2D> page = first[0]->getAtlasPage();
    ASSERT_TRUE(page);
    const int pageHeight = page->getPixelsHigh();
    const Rect firstPlace = first[0]->getAtlasPixels();
    EXPECT_LE(pageHeight, 64) << "six pictures of at most 30 pixels fit in one row";
    EXPECT_EQ(atlas.pageBytes(), static_cast<std::size_t>(page->getPixelsWide()) * pageHeight * 4);

    std::vector<Texture2D*> more;
    for (int i = 0; i < 30; ++i)
        more.push_back(pictureFile("m" + std::to_string(i) + ".png", distinctPicture(i + 6, 120, 90)));
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(more[static_cast<std::size_t>(i * 14)]);
        s->setAnchorPoint({0, 0});
        s->setPosition(static_cast<float>(i) * 100, 200);
        scene()->addChild(s);
    }
    std::uint32_t packedCalls = 0, aloneCalls = 0;
    RefPtr<Image> packed = frameWithPacking(true, packedCalls);
    ASSERT_EQ(atlas.pageCount(), 2u) << "the later pictures got a page of their own";
    EXPECT_EQ(first[0]->getAtlasPage(), page.get()) << "the first page was not replaced";
    EXPECT_EQ(page->getPixelsHigh(), pageHeight);
    EXPECT_EQ(first[0]->getAtlasPixels().origin.y, firstPlace.origin.y);
    Texture2D* second = more[0]->getAtlasPage();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, page.get());
    for (Texture2D* picture : more) EXPECT_EQ(picture->getAtlasPage(), second) << picture->getPath();
    EXPECT_EQ(atlas.pageBytes(),
              static_cast<std::size_t>(page->getPixelsWide()) * (pageHeight + second->getPixelsHigh()) * 4);
    EXPECT_EQ(packedCalls, 3u) << "the backdrop, the first page's pictures, then the second page's";

    RefPtr<Image> alone = frameWithPacking(false, aloneCalls);
    ASSERT_TRUE(packed && alone);
    PictureDifference difference = comparePictures(*packed, *alone, 0);
    EXPECT_EQ(difference.differingPixels, 0) << "largest channel difference " << difference.largestChannelDelta;
}

// A full page gets a neighbour for a picture that comes later, and stays as it was.
TEST_F(Atlas, ATallPageGetsANeighbourInsteadOfGrowing) {
    // 20 pictures of 400 x 400: five to a row, four rows, 1,616 pixels of the 2,048.
    for (int i = 0; i < 20; ++i) pictureFile("t" + std::to_string(i) + ".png", distinctPicture(i, 400, 400));
    drawFrame();
    const TextureAtlas& atlas = *renderer()->getAtlas();
    ASSERT_EQ(atlas.pageCount(), 1u);
    RefPtr<Texture2D> tall = TextureCache::getInstance().getTextures().front()->getAtlasPage();
    ASSERT_TRUE(tall);
    EXPECT_GT(tall->getPixelsHigh(), 1536);
    Texture2D* later = pictureFile("later.png", distinctPicture(21, 400, 400));
    drawFrame();
    EXPECT_EQ(atlas.pageCount(), 2u);
    ASSERT_NE(later->getAtlasPage(), nullptr);
    EXPECT_NE(later->getAtlasPage(), tall.get());
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(folder_.path("t0.png"))->getAtlasPage(), tall.get())
        << "the tall page stays as it was";
}

TEST_F(Atlas, DroppedPicturesGiveTheirRoomBackWhenThePageIsFull) {
    // Pictures of 400 x 400 fill a 2048 page with 25; the first 20 are dropped, then 20 new ones come.
    std::vector<Texture2D*> first;
    for (int i = 0; i < 25; ++i)
        first.push_back(pictureFile("a" + std::to_string(i) + ".png", distinctPicture(i, 400, 400)));
    drawFrame();
    ASSERT_EQ(renderer()->getAtlas()->pageCount(), 1u);
    RefPtr<Texture2D> kept = first[24];
    for (int i = 0; i < 20; ++i) TextureCache::getInstance().removeTexture(first[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 20; ++i) pictureFile("b" + std::to_string(i) + ".png", distinctPicture(i, 400, 400));
    Sprite* s = Sprite::createWithTexture(kept.get());
    s->setAnchorPoint({0, 0});
    scene()->addChild(s);
    Image* frame = drawFrame();
    EXPECT_EQ(renderer()->getAtlas()->pageCount(), 1u) << "packed again from the start, in one page";
    ASSERT_NE(kept->getAtlasPage(), nullptr);
    EXPECT_TRUE(nearColor(at(frame, 100, 100), kept->getImage()->getPixel(100, 299), 0)) << "still shows itself";
}

TEST_F(Atlas, ASecondPageGoesWhenWhatIsLeftFitsInOne) {
    // 30 pictures of 400 x 400 need two pages; when all but one picture of each page leave the cache, one page holds
    // the two that are left.
    std::vector<Texture2D*> pictures;
    for (int i = 0; i < 30; ++i)
        pictures.push_back(pictureFile("c" + std::to_string(i) + ".png", distinctPicture(i, 400, 400)));
    drawFrame();
    ASSERT_EQ(renderer()->getAtlas()->pageCount(), 2u);
    RefPtr<Texture2D> first = pictures[0];
    auto onAnotherPage = std::find_if(pictures.begin(), pictures.end(),
                                      [&](Texture2D* t) { return t->getAtlasPage() != first->getAtlasPage(); });
    ASSERT_NE(onAnotherPage, pictures.end());
    RefPtr<Texture2D> second = *onAnotherPage;
    for (Texture2D* picture : pictures)
        if (picture != first.get() && picture != second.get()) TextureCache::getInstance().removeTexture(picture);
    for (Texture2D* picture : {first.get(), second.get()}) {
        Sprite* s = Sprite::createWithTexture(picture);
        s->setAnchorPoint({0, 0});
        s->setPosition(picture == first.get() ? 0.0f : 160.0f, 0);
        scene()->addChild(s);
    }
    Image* frame = drawFrame();
    EXPECT_EQ(renderer()->getAtlas()->pageCount(), 1u) << "the two left packed afresh in one page";
    EXPECT_EQ(first->getAtlasPage(), second->getAtlasPage());
    EXPECT_TRUE(nearColor(at(frame, 100, 100), first->getImage()->getPixel(100, 299), 0)) << "still shows itself";
    EXPECT_TRUE(nearColor(at(frame, 200, 100), second->getImage()->getPixel(40, 299), 0)) << "still shows itself";
}

// A sprite showing more than its picture (a texture rectangle beyond its edges) clamps to the picture's edge, as on
// a texture of its own: it is drawn from one, not from the page where it would reach the neighbours.
TEST_F(Atlas, ARectangleBeyondThePictureDrawsAsOnATextureOfItsOwn) {
    std::vector<Texture2D*> textures = smallPictures(6);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        Sprite* s = Sprite::createWithTexture(textures[i]);
        const Size size = textures[i]->getContentSize();
        s->setTextureRect({-6, -4, size.width + 12, size.height + 8});
        s->setPosition(40.0f + static_cast<float>(i) * 45, 100);
        scene()->addChild(s);
    }
    std::uint32_t alone = 0, packed = 0;
    RefPtr<Image> before = frameWithPacking(false, alone);
    RefPtr<Image> after = frameWithPacking(true, packed);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(packed, alone);
    EXPECT_EQ(comparePictures(*after, *before, 0).differingPixels, 0);
}

} // namespace
