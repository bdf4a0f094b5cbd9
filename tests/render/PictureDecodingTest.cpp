// Picture files decoded on several threads come back in order, each as decoding it alone gives, and a file that
// cannot be read or decoded gives an empty result without spoiling the others.
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/PictureDecoding.h"

#include <cstring>
#include <string>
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
