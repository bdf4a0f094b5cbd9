/*
 * Checks what the desktop platform does outside the game: opening web addresses, composing mail,
 * finding the pictures folder and counting packaged files. The tests call BelSystemFunction or
 * FileUtility while a recording launcher takes the place of the real one: a test sets what
 * programs would answer, makes the call, then compares the argument lists that were recorded. The
 * chosen pictures folder is state of a singleton that the tests share, so it has to be put back
 * after each of them.
 */
#include "GameFixture.h"
#include "TestTools.h"
#include "RecordingLauncher.h"

#include "systemfunction/BelSystemFunction.h"
#include "systemfunction/DesktopSystemPlatform.h"
#include "systemfunction/FileUtility.h"

#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

class DesktopPlatformTest : public GameFixture {
protected:
    // Left set, the folder would win over the environment and xdg-user-dir in whichever test runs
    // next.
    void TearDown() override {
        DesktopSystemPlatform::getInstance().setPicturesFolder("");
        GameFixture::TearDown();
    }
    // Nothing is handed this object: constructing it is enough to make it receive the launches.
    // Members are built in the order they are declared, so it is in place before `system` exists
    // and outlives it.
    RecordingLauncher launcher;
    BelSystemFunction system;
};

} // namespace

TEST_F(DesktopPlatformTest, OnlyWebAddressesAreOpenedEachAsOneArgument) {
    struct Case {
        std::string url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"http://example.org/privacy.html", true},
        {"https://example.org/privacy", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"http://x; rm -rf ~", true}, // one argument to xdg-open, never seen by a shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"", false},
        {"http://", false},
        {" http://example.org", false},
        {"--help", false},
        {"httpx://example.org", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The launcher lasts for the whole test, so an address opened by an earlier case would
        // otherwise still be listed here.
        launcher.launched.clear();
        LogCapture log;
        system.openUrl(c.url);
        if (c.opened) {
            EXPECT_EQ(launcher.launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        } else {
            EXPECT_TRUE(launcher.launched.empty());
            EXPECT_TRUE(log.contains("not opened")) << "a refused address leaves a log line";
        }
    }
}

TEST_F(DesktopPlatformTest, MailIsComposedWithTheDesktopMailToolFromAnArgumentList) {
    // Quotes, both spellings of a command substitution and bytes beyond ASCII must arrive
    // unchanged. The blank after \x8C also ends that escape, which would take in any hex digits
    // directly behind it.
    const std::string body = "Any else is better than candy? No\xEF\xBC\x8C \"quoted\" $(reboot) `id`";
    system.sendEmailAndFilePic("Plimsy", body, "/tmp/share/1700000000000.png");
    system.sendEmailAndFilePic("Plimsy", "no picture", "");
    // Both mails are compared together and in order. An empty picture path must drop --attach
    // along with its value: a bare option or an empty argument would make the lists differ.
    EXPECT_EQ(launcher.launched,
              (std::vector<std::vector<std::string>>{
                  {"xdg-email", "--subject", "Plimsy", "--body", body, "--attach", "/tmp/share/1700000000000.png"},
                  {"xdg-email", "--subject", "Plimsy", "--body", "no picture"}}));
}

TEST_F(DesktopPlatformTest, MailToolThatCannotStartIsLogged) {
    launcher.launchSucceeds = false;
    LogCapture log;
    system.sendEmailAndFilePic("Plimsy", "body", "/tmp/a.png");
    EXPECT_TRUE(log.contains("could not open the mail composer"));
}

TEST_F(DesktopPlatformTest, PictureFolderComesFromTheSetterTheEnvironmentOrTheUsersFolders) {
    // A fixed HOME makes the last resort, /home/tester/Pictures, predictable, and lets one case
    // answer with the home folder itself.
    ScopedEnvironment home("HOME", "/home/tester");
    struct Case {
        const char* name;
        std::string setter;
        const char* environment;
        std::optional<std::string> xdgAnswer;
        std::string expected;
        bool asksXdg;
    };
    // The setter beats the environment, which beats xdg-user-dir; an answer that is not one clean
    // absolute folder below home falls back to Pictures. In the last case the length 22 keeps the
    // zero byte and "/x" in the string (19 + 1 + 2); without it the string would end after the 19
    // bytes of the folder, an acceptable answer.
    const std::vector<Case> cases = {
        {"setter wins", "/data/pictures/", "/env/pictures", std::string("/home/tester/Bilder\n"), "/data/pictures",
         false},
        {"environment", "", "/env/pictures/", std::string("/home/tester/Bilder\n"), "/env/pictures", false},
        {"xdg folder", "", nullptr, std::string("/home/tester/Bilder\n"), "/home/tester/Bilder", true},
        {"xdg answers home", "", nullptr, std::string("/home/tester\n"), "/home/tester/Pictures", true},
        {"xdg missing", "", nullptr, std::nullopt, "/home/tester/Pictures", true},
        {"xdg answers nonsense", "", nullptr, std::string("relative\n"), "/home/tester/Pictures", true},
        {"xdg answers with a slash and a CR-LF", "", nullptr, std::string("/home/tester/Bilder/\r\n"),
         "/home/tester/Bilder", true},
        {"xdg answers two lines", "", nullptr, std::string("/home/tester/Bilder\n/etc\n"), "/home/tester/Pictures",
         true},
        {"xdg answers a control byte", "", nullptr, std::string("/home/tester/Bil\x1b[2Jder\n"),
         "/home/tester/Pictures", true},
        {"xdg answers a zero byte", "", nullptr, std::string("/home/tester/Bilder\0/x\n", 22), "/home/tester/Pictures",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment(DesktopSystemPlatform::kPicturesFolderVariable, c.environment);
        // Called for an empty folder too. Eight cases in a row each expect a new question to
        // xdg-user-dir, so an answer remembered from one case must not reach the next.
        DesktopSystemPlatform::getInstance().setPicturesFolder(c.setter);
        launcher.ran.clear();
        launcher.output = c.xdgAnswer;
        EXPECT_EQ(system.getSDCardPath(), c.expected);
        EXPECT_EQ(FileUtility::getStoragePath(), c.expected);
        // Two lookups have been made by now, so a single recorded run shows that the second used
        // the remembered answer, even where xdg-user-dir gave none.
        if (c.asksXdg)
            EXPECT_EQ(launcher.ran, (std::vector<std::vector<std::string>>{{"xdg-user-dir", "PICTURES"}}))
                << "asked once, then remembered";
        else
            EXPECT_TRUE(launcher.ran.empty());
    }
}

TEST_F(DesktopPlatformTest, PackagedFolderCountIsTheFilesOfTheResourceFolder) {
    const std::string root = temporaryFolder() + "resources/";
    FileUtils::getInstance().setResourceRoot(root);
    for (const char* file : {"coating0.png", "coating1.png", "coating2.png"})
        ASSERT_TRUE(FileUtils::writeText(root + "studio/PNG/icon/coating/" + file, "png"));
    ASSERT_TRUE(FileUtils::createDirectories(root + "studio/PNG/icon/coating/folder"));
    // Gives the full path below something to find: taken as it is, root + "studio" holds this one
    // file and would count 1 instead of 0.
    ASSERT_TRUE(FileUtils::writeText(root + "studio/secret.txt", "x"));

    EXPECT_EQ(system.listAssetFiles("PNG/icon/coating"), 3) << "folders are not files";
    EXPECT_EQ(system.listAssetFiles("PNG/icon/missing"), 0);
    EXPECT_EQ(system.listAssetFiles("PNG/icon/coating/../.."), 0) << "a name leaving the packaged folder";
    EXPECT_EQ(system.listAssetFiles(root + "studio"), 0) << "a full path";
}

// Without a mail program the mail starts nothing, and says so as a warning: no error line, which would fail a run.
TEST_F(DesktopPlatformTest, NoMailProgramIsAWarningAndStartsNothing) {
    launcher.programsPresent = false;
    EXPECT_FALSE(system.canSendEmail());
    LogCapture log;
    system.sendEmailAndFilePic("Plimsy", "body", "/tmp/a.png");
    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_TRUE(log.errors().empty()) << log.text();
    EXPECT_TRUE(log.contains("no mail program")) << log.text();
    // One question comes from canSendEmail and one from the sending, which looks for itself
    // instead of relying on the caller having asked.
    EXPECT_EQ(launcher.asked, (std::vector<std::string>{"xdg-email", "xdg-email"}));
}
