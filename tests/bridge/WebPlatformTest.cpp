// The browser build's platform answers: where kept pictures go and how a mail leaves, given what the browser can do.
#include "TestTools.h"

#include "systemfunction/WebSystemPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every browser action as one line into a single list, so a comparison checks which calls
// were made, their arguments and their order at once. The question canShareFiles is answered from
// sharing and not recorded.
class RecordingBrowser : public BrowserCalls {
public:
    bool sharing = false;
    std::vector<std::string> calls;

    bool canShareFiles() override { return sharing; }
    void shareFile(const std::string& path, const std::string& title, const std::string& text) override {
        calls.push_back("share " + path + " | " + title + " | " + text);
    }
    void downloadFile(const std::string& path) override { calls.push_back("download " + path); }
    void openWindow(const std::string& url) override { calls.push_back("open " + url); }
    void openMailto(const std::string& url) override { calls.push_back("mail " + url); }
};

TEST(WebPlatform, AKeptPictureIsSharedWhereTheBrowserCanElseDownloaded) {
    TemporaryFolder folder("web-platform");
    const std::string picture = folder.write("1700000000000.jpg", "jpeg bytes");
    for (bool sharing : {true, false}) {
        RecordingBrowser browser;
        browser.sharing = sharing;
        WebSystemPlatform platform(browser);
        platform.refreshDCIM(picture);
        // Leaves no entry in calls, so the size of 1 below belongs to the existing picture alone.
        platform.refreshDCIM(folder.path("missing.jpg")); // nothing to hand on
        ASSERT_EQ(browser.calls.size(), 1u);
        // A kept picture carries no title or text, which leaves the two fields after the path
        // empty.
        EXPECT_EQ(browser.calls[0], sharing ? "share " + picture + " |  | " : "download " + picture);
    }
    RecordingBrowser browser;
    EXPECT_EQ(WebSystemPlatform(browser).getSDCardPath(), "/pictures");
}

TEST(WebPlatform, AMailIsASharedPictureOrAMailtoAddressWithThePictureDownloaded) {
    TemporaryFolder folder("web-platform");
    const std::string picture = folder.write("share/lollipop.jpg", "jpeg bytes");
    {
        RecordingBrowser browser;
        browser.sharing = true;
        WebSystemPlatform(browser).sendEmailAndFilePic("My lollipop", "Look!", picture);
        EXPECT_EQ(browser.calls, std::vector<std::string>{"share " + picture + " | My lollipop | Look!"});
    }
    {
        RecordingBrowser browser;
        // The ampersand must become %26, or it would end the subject and start a new mailto field.
        // The ü is two bytes in UTF-8, hence %C3%BC, and a space becomes %20 rather than a plus
        // sign.
        WebSystemPlatform(browser).sendEmailAndFilePic("My lollipop & more", "Look: ü?", picture);
        // The mail call comes first and the download second; the vector comparison fixes that
        // order.
        EXPECT_EQ(browser.calls, (std::vector<std::string>{
                                     "mail mailto:?subject=My%20lollipop%20%26%20more&body=Look%3A%20%C3%BC%3F",
                                     "download " + picture}));
    }
    {
        RecordingBrowser browser; // sharing, but the picture was not written
        browser.sharing = true;
        // With no file to share, the mail goes out by mailto even though sharing is available, and
        // no download is asked for.
        WebSystemPlatform(browser).sendEmailAndFilePic("s", "b", folder.path("missing.jpg"));
        EXPECT_EQ(browser.calls, std::vector<std::string>{"mail mailto:?subject=s&body=b"});
    }
}

TEST(WebPlatform, OnlyWebAddressesOpen) {
    RecordingBrowser browser;
    WebSystemPlatform platform(browser);
    for (const char* url : {"https://example.com/privacy", "HTTP://example.com", "javascript:alert(1)",
                            "file:///etc/passwd", "https://", "data:text/html,hi"})
        platform.openUrl(url);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"open https://example.com/privacy", "open HTTP://example.com"}));
}

} // namespace
