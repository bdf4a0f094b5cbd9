// A run killed while it wrote a picture leaves the picture's temporary file; the next start removes such files from
// the folders the game writes pictures into, and nothing else.
#include "FrameworkFixture.h"

#include "AppDelegate.h"
#include "eating/AblumLayer.h"
#include "systemfunction/DesktopSystemPlatform.h"

#include "engine/platform/FileUtils.h"

using namespace engine;
using namespace framework_test;

namespace {

class LeftoverFiles : public FrameworkFixture {
protected:
    void TearDown() override {
        DesktopSystemPlatform::getInstance().setPicturesFolder("");
        FrameworkFixture::TearDown();
    }
};

TEST_F(LeftoverFiles, TheStartRemovesTemporaryFilesOfKilledSavesOnly) {
    const std::string pictures = temporaryFolder() + "pictures";
    DesktopSystemPlatform::getInstance().setPicturesFolder(pictures);
    const std::string writable = FileUtils::getInstance().getWritablePath();
    const std::string tail = ".tmp-00112233445566778899aabbccddeeff";
    const std::string leftovers[] = {writable + "candy0.png" + tail,
                                     writable + AblumLayer::kShareFolder + "1799117466705.png" + tail,
                                     pictures + "/Plimsy/1799117466705.jpg" + tail};
    const std::string kept[] = {writable + "candy0.png", pictures + "/Plimsy/1799117466705.jpg",
                                pictures + "/holiday.jpg" + tail}; // not a folder the game writes into
    for (const auto& path : leftovers) ASSERT_TRUE(FileUtils::writeText(path, "half a picture"));
    for (const auto& path : kept) ASSERT_TRUE(FileUtils::writeText(path, "a picture"));

    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    for (const auto& path : leftovers) EXPECT_FALSE(FileUtils::fileExistsAt(path)) << path;
    for (const auto& path : kept) EXPECT_TRUE(FileUtils::fileExistsAt(path)) << path;
}

} // namespace
