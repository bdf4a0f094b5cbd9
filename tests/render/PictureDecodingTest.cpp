// Picture files decoded on several threads come back in order, each as decoding it alone gives, and a file that
// cannot be read or decoded gives an empty result without spoiling the others.
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/BackgroundDecoding.h"
#include "engine/render/PictureDecoding.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

Image* numbered(int index) {
    const int w = 5 + index % 7, h = 3 + index % 5;
    return makePicture(w, h, [=](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(index * 11), static_cast<std::uint8_t>(x * 20 + y),
                       static_cast<std::uint8_t>(y * 30), static_cast<std::uint8_t>(255 - index)};
    });
}

TEST(PictureDecoding, ManyFilesComeBackInOrderAndBadOnesAlone) {
    TemporaryFolder folder;
    std::vector<std::string> paths;
    std::vector<RefPtr<Image>> expected; // null where the file is bad
    for (int i = 0; i < 40; ++i) {
        const std::string path = folder.path("p" + std::to_string(i) + (i % 3 == 0 ? ".jpg" : ".png"));
        paths.push_back(path);
        if (i % 13 == 5) { // neither PNG nor JPEG
            const char junk[] = "not a picture";
            ASSERT_TRUE(FileUtils::writeFile(path, junk, sizeof junk));
            expected.emplace_back(nullptr);
            continue;
        }
        ASSERT_TRUE(numbered(i)->saveToFile(path));
        expected.emplace_back(Image::createWithFile(path));
    }
    paths.push_back(folder.path("missing.png"));
    expected.emplace_back(nullptr);

    // Many threads, and the calling thread alone as a build without threads decodes.
    for (unsigned threads : {kDecodingThreads, 1u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<std::optional<codecs::Decoded>> decoded = decodeFiles(paths, threads);
        ASSERT_EQ(decoded.size(), paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i]);
            if (!expected[i]) {
                EXPECT_FALSE(decoded[i].has_value());
                continue;
            }
            ASSERT_TRUE(decoded[i].has_value());
            EXPECT_EQ(decoded[i]->width, expected[i]->getWidth());
            EXPECT_EQ(decoded[i]->height, expected[i]->getHeight());
            EXPECT_EQ(decoded[i]->hasAlpha, expected[i]->hasAlpha());
            ASSERT_EQ(decoded[i]->rgba.size(), expected[i]->getDataLength());
            EXPECT_EQ(0, std::memcmp(decoded[i]->rgba.data(), expected[i]->getData(), decoded[i]->rgba.size()));
        }
    }
    EXPECT_TRUE(decodeFiles({}).empty());
}

} // namespace

// Decoded in the background, a file comes back premultiplied as it goes to GL, with its opaque flag; a bad file
// comes back empty (the texture then takes the usual path, which says why); the results are the same whether a
// background thread or the asking thread (taking at once) decoded them.
TEST(BackgroundDecoding, PixelsComePremultipliedAndBadFilesEmpty) {
    TemporaryFolder folder;
    const std::string translucent = folder.path("translucent.png"), opaque = folder.path("opaque.png"),
                      junk = folder.path("junk.png");
    ASSERT_TRUE(makePicture(6, 4, [](int x, int y) {
                    return Color4B{200, static_cast<std::uint8_t>(x * 40), 10, static_cast<std::uint8_t>(y * 60 + 7)};
                })->saveToFile(translucent));
    ASSERT_TRUE(makePicture(3, 3, [](int x, int y) {
                    return Color4B{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9, 255};
                })->saveToFile(opaque));
    const char bytes[] = "not a picture";
    ASSERT_TRUE(FileUtils::writeFile(junk, bytes, sizeof bytes));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "taken at once" : "taken after the threads had time");
        auto a = startBackgroundDecoding(translucent), b = startBackgroundDecoding(opaque),
             c = startBackgroundDecoding(junk);
        ASSERT_TRUE(a && b && c);
        if (round == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::optional<BackgroundDecoded> pixels = takeBackgroundDecoded(*a);
        ASSERT_TRUE(pixels.has_value());
        RefPtr<Image> straight = Image::createWithFile(translucent);
        std::vector<std::uint8_t> expected(straight->getData(), straight->getData() + straight->getDataLength());
        premultiplyInPlace(expected.data(), expected.size());
        EXPECT_EQ(pixels->width, 6);
        EXPECT_EQ(pixels->height, 4);
        EXPECT_FALSE(pixels->opaque);
        EXPECT_EQ(pixels->premultiplied, expected);
        EXPECT_EQ(pixels->premultiplied[3], 7); // the top row's alpha, as written
        EXPECT_EQ(pixels->premultiplied[0], (200 * 7 + 127) / 255);

        std::optional<BackgroundDecoded> solid = takeBackgroundDecoded(*b);
        ASSERT_TRUE(solid.has_value());
        EXPECT_TRUE(solid->opaque);
        EXPECT_FALSE(takeBackgroundDecoded(*c).has_value());
    }
}
