/*
 * Saves a small picture through BelSystemFunction::saveToAlbum and checks both the files left on
 * disk and the answers passed to the callback. The fixture prepares the picture and a path under
 * the test's temporary folder. Each test then points a platform at a pictures folder: the desktop
 * platform where only the files matter, or a recording one where gallery refreshes matter too. The
 * chosen platform and the desktop picture folder are shared by the whole process, so TearDown has
 * to reset both before the next test.
 */
#include "GameFixture.h"
#include "TestTools.h"

#include "systemfunction/BelSystemFunction.h"
#include "systemfunction/DesktopSystemPlatform.h"
#include "systemfunction/SystemPlatform.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Wall-clock time rather than a steady clock, because the result is compared with the number in a
// saved file's name.
std::int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The number of colour components of a baseline or progressive JPEG (3 for RGB), or -1.
int jpegComponents(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return -1;
    // Byte i + 9 is the furthest one read: in a frame header the marker, length, precision, height
    // and width fill offsets 0 to 8, and the component count follows.
    for (std::size_t i = 2; i + 9 < bytes.size();) {
        if (bytes[i] != 0xFF) return -1;
        const std::uint8_t marker = bytes[i + 1];
        const std::size_t length = (std::size_t(bytes[i + 2]) << 8) | bytes[i + 3];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) return bytes[i + 9];
        // The big-endian length counts its own two bytes but not the two marker bytes. A segment
        // at offset 2 with length 16 therefore puts the next marker at 2 + 2 + 16 = 20.
        i += 2 + length;
    }
    return -1;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that does not exist sets ec and gives an empty list instead of throwing, so callers
    // can ask about a folder that was never made.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// The platform's picture folder is a temporary one; gallery refreshes are recorded.
class AlbumPlatform final : public SystemPlatform {
public:
    // An empty string here plays the part of a device without a picture folder.
    std::string pictures;
    std::vector<std::string> refreshed;

    void cacheMoreGame() override {}
    void showMoreGame() override {}
    int listAssetFiles(const std::string&) override { return 0; }
    std::string getSDCardPath() override { return pictures; }
    void refreshDCIM(const std::string& path) override { refreshed.push_back(path); }
    void sendEmailAndFilePic(const std::string&, const std::string&, const std::string&) override {}
    void openUrl(const std::string&) override {}
    bool canSendEmail() override { return true; }
    std::string savedToAlbumText() override { return "saved"; }
};

class SaveToAlbumTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        pictures = temporaryFolder() + "Pictures";
        // Half transparent on purpose: blending onto black would turn the red from 200 to about
        // 100, so the decoded colour shows that alpha is dropped and not blended.
        picture = Image::createBlank(16, 8, Color4B{200, 40, 10, 128});
    }
    void TearDown() override {
        picture.reset();
        // An AlbumPlatform is a local of its test body and is already destroyed here, so the
        // pointer to it must be dropped.
        SystemPlatform::use(nullptr);
        DesktopSystemPlatform::getInstance().setPicturesFolder("");
        GameFixture::TearDown();
    }

    // Saves and returns the answers given to `done`.
    std::vector<bool> save(Image* image, const std::string& folder) {
        // Keeping every answer lets a comparison with a one-element vector fail both when the
        // callback is not called and when it is called twice. The callback must run before
        // saveToAlbum returns, since it writes to this local.
        std::vector<bool> answers;
        BelSystemFunction().saveToAlbum(image, [&answers](bool success) { answers.push_back(success); }, folder);
        return answers;
    }

    std::string pictures;
    RefPtr<Image> picture;
};

} // namespace

TEST_F(SaveToAlbumTest, WritesAnRgbJpegNamedByTheMillisecondIntoThePictureFolder) {
    DesktopSystemPlatform::getInstance().setPicturesFolder(pictures);
    // The two clock readings bracket the save, so the number in the file name must lie between
    // them, ends included.
    const std::int64_t before = nowMilliseconds();
    EXPECT_EQ(save(picture, "Plimsy"), std::vector<bool>{true});
    const std::int64_t after = nowMilliseconds();

    const auto names = filesIn(pictures + "/Plimsy");
    ASSERT_EQ(names.size(), 1u) << "no temporary file is left beside the picture";
    std::smatch match;
    // regex_match must cover the whole name, so a suffix after .jpg would fail.
    ASSERT_TRUE(std::regex_match(names[0], match, std::regex("([0-9]+)\\.jpg")));
    const std::int64_t stamp = std::stoll(match[1]);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    const std::string path = pictures + "/Plimsy/" + names[0];
    auto bytes = FileUtils::readFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(jpegComponents(*bytes), 3);
    Image* decoded = Image::createWithFile(path);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->getWidth(), 16);
    EXPECT_EQ(decoded->getHeight(), 8);
    const Color4B centre = decoded->getPixel(8, 4);
    // JPEG is lossy, so each channel may be off by up to 8.
    EXPECT_NEAR(centre.r, 200, 8);
    EXPECT_NEAR(centre.g, 40, 8);
    EXPECT_NEAR(centre.b, 10, 8);
    EXPECT_EQ(centre.a, 255);
}

TEST_F(SaveToAlbumTest, APictureNeverReplacesOneSavedInTheSameMillisecond) {
    DesktopSystemPlatform::getInstance().setPicturesFolder(pictures);
    // Pictures already taken for every millisecond of the next second.
    const std::int64_t now = nowMilliseconds();
    // Takes the names now to now + 999, so a save within that second meets a used name whichever
    // millisecond it picks.
    for (std::int64_t ms = now; ms < now + 1000; ++ms)
        ASSERT_TRUE(FileUtils::writeText(pictures + "/Plimsy/" + std::to_string(ms) + ".jpg", "earlier"));

    EXPECT_EQ(save(picture, "Plimsy"), std::vector<bool>{true});

    const auto names = filesIn(pictures + "/Plimsy");
    // The 1000 earlier files plus the new one; 1000 would mean that one was overwritten or nothing
    // was written.
    ASSERT_EQ(names.size(), 1001u);
    for (std::int64_t ms = now; ms < now + 1000; ++ms)
        ASSERT_EQ(FileUtils::readText(pictures + "/Plimsy/" + std::to_string(ms) + ".jpg"), "earlier");
}

TEST_F(SaveToAlbumTest, TheGalleryIsRefreshedWithTheFileJustWritten) {
    AlbumPlatform platform;
    platform.pictures = pictures;
    SystemPlatform::use(&platform);
    std::vector<std::string> refreshedWhenDone;
    BelSystemFunction().saveToAlbum(
        picture,
        [&](bool success) {
            // Copies the list as it stands while the callback runs, which is what reveals the
            // order of callback and refresh.
            refreshedWhenDone = platform.refreshed;
            EXPECT_TRUE(success);
        },
        "Plimsy");
    EXPECT_TRUE(refreshedWhenDone.empty()) << "the caller hears the result before the gallery refresh";
    ASSERT_EQ(platform.refreshed.size(), 1u);
    const auto names = filesIn(pictures + "/Plimsy");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(platform.refreshed[0], pictures + "/Plimsy/" + names[0]);
}

TEST_F(SaveToAlbumTest, WhatCannotBeSavedAnswersFalseAndWritesNothing) {
    AlbumPlatform platform;
    SystemPlatform::use(&platform);
    Image* empty = Image::create();
    struct Case {
        const char* name;
        std::string pictures;
        Image* image;
        std::string folder;
    };
    // Each case spoils one input and keeps the others good, so a false answer can be put down to
    // that input.
    const std::vector<Case> cases = {
        {"no picture folder", "", picture, "Plimsy"},
        {"no image", pictures, nullptr, "Plimsy"},
        {"empty image", pictures, empty, "Plimsy"},
        {"folder leaving the pictures", pictures, picture, "../outside"},
        {"absolute folder", pictures, picture, temporaryFolder() + "absolute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.pictures = c.pictures;
        // A fresh capture for each case, so an error logged by one case cannot satisfy the next.
        LogCapture log;
        EXPECT_EQ(save(c.image, c.folder), std::vector<bool>{false});
        EXPECT_FALSE(log.errors("album").empty());
    }
    EXPECT_TRUE(filesIn(pictures).empty());
    // "../outside" taken from the Pictures folder would land directly in the temporary folder,
    // which is why it is looked for there.
    EXPECT_FALSE(fs::exists(temporaryFolder() + "outside"));
    EXPECT_FALSE(fs::exists(temporaryFolder() + "absolute"));
    EXPECT_TRUE(platform.refreshed.empty());
}

TEST_F(SaveToAlbumTest, AnUnwritableFolderAnswersFalse) {
    // A plain file in the folder's place blocks the save whatever rights the test runs with, which
    // a read-only folder would not do for an administrator.
    ASSERT_TRUE(FileUtils::writeText(pictures + "/Plimsy", "a file where the folder should be"));
    DesktopSystemPlatform::getInstance().setPicturesFolder(pictures);
    LogCapture log;
    EXPECT_EQ(save(picture, "Plimsy"), std::vector<bool>{false});
    EXPECT_FALSE(log.errors("album").empty());
}
