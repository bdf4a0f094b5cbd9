// The words after a kept picture name where it really went on each platform: the desktop's pictures folder by its
// own name, the browser's share sheet or download, the phone's camera roll.
#include "TestTools.h"
#include "tests/bridge/RecordingLauncher.h"

#include "systemfunction/DesktopSystemPlatform.h"
#include "systemfunction/WebSystemPlatform.h"

#include <gtest/gtest.h>

namespace {

class SharingBrowser : public BrowserCalls {
public:
    explicit SharingBrowser(bool sharing) : sharing_(sharing) {}
    bool canShareFiles() override { return sharing_; }
    void shareFile(const std::string&, const std::string&, const std::string&) override {}
    void downloadFile(const std::string&) override {}
    void openWindow(const std::string&) override {}
    void openMailto(const std::string&) override {}

private:
    bool sharing_;
};

TEST(AlbumPlace, TheDesktopNamesThePicturesFolderItWrites) {
    DesktopSystemPlatform& desktop = DesktopSystemPlatform::getInstance();
    struct Case {
        std::string folder;
        std::string words;
    };
    const Case cases[] = {
        {"/home/tester/Pictures", "Image was saved to your Pictures folder!"},
        {"/home/tester/Bilder/", "Image was saved to your Bilder folder!"}, // a localised folder, a trailing slash
        {"/srv/keepsakes", "Image was saved to your keepsakes folder!"},    // chosen on the command line
    };
    for (const Case& c : cases) {
        desktop.setPicturesFolder(c.folder);
        EXPECT_EQ(desktop.savedToAlbumText(), c.words) << c.folder;
        EXPECT_EQ(desktop.savedToAlbumText().find("Camera Roll"), std::string::npos);
    }
    {
        ScopedEnvironment home("HOME", "/home/tester"); // no folder chosen: the user's own, found as the album is
        ScopedEnvironment pictures(DesktopSystemPlatform::kPicturesFolderVariable, nullptr);
        RecordingLauncher launcher; // xdg-user-dir answers nothing
        desktop.setPicturesFolder("");
        EXPECT_EQ(desktop.getSDCardPath(), "/home/tester/Pictures");
        EXPECT_EQ(desktop.savedToAlbumText(), "Image was saved to your Pictures folder!");
    }
    desktop.setPicturesFolder("");
}

TEST(AlbumPlace, TheBrowserSaysWhetherThePictureWasSharedOrDownloaded) {
    for (bool sharing : {true, false}) {
        SharingBrowser browser(sharing);
        EXPECT_EQ(WebSystemPlatform(browser).savedToAlbumText(),
                  sharing ? WebSystemPlatform::kSharedText : WebSystemPlatform::kDownloadedText);
    }
    EXPECT_NE(std::string(WebSystemPlatform::kDownloadedText).find("downloaded"), std::string::npos);
}

} // namespace
