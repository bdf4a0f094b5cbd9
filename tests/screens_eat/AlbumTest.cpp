// The keepsake picture: the camera opens the album popup with a picture of the screen; the album button keeps it in
// the pictures folder (one new JPEG a tap, never one over another), the share button writes the share picture once
// and hands it to the mail program; both ask for the storage permission, and a refusal writes nothing.
#include "EatScreenSupport.h"

#include "tests/bridge/RecordingLauncher.h"

#include "RuntimePermission/RuntimePermissionManager.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace engine;
using namespace eattest;

namespace {

// The switch belongs to the director's event dispatcher, so one reading covers the eating screen,
// the popup and the notices alike.
bool inputOn() { return Director::getInstance()->getEventDispatcher()->isEnabled(); }

// Each test calls openEaten() first and then opens the popup, by tapping the camera itself or
// through takePicture(). Helpers that reach the popup, the folders and the bites come from
// EatFixture.
class AlbumTest : public EatFixture {
protected:
    // The eating screen with the first lollipop and both piles, the box in.
    void openEaten() {
        prepare();
        writePiles();
        openEatingAlone();
        // One frame past the settling time, so the box is at rest and not in its last step when a
        // test starts tapping.
        runEatingTo(kBoxSettled + kFrame);
    }
};

TEST_F(AlbumTest, TheCameraOpensThePopupWithAPictureOfTheScreenCoveringItsFrame) {
    openEaten();
    driver().tap(driver().worldPosition("btn_camer"));
    // A single step is enough for the popup to be on the screen, yet leaves it still coming in.
    // That is why the checks below can see input switched off.
    driver().step();
    AblumLayer* popup = album();
    ASSERT_NE(popup, nullptr) << "the popup is on the eating screen";
    EXPECT_EQ(popup->getLocalZOrder(), EatLayer::kAlbumZOrder);
    EXPECT_TRUE(eatNode("uiLayer")->isVisible()) << "the buttons are back once the picture is taken";
    EXPECT_EQ(timesPlayed(kCamera), 1);
    EXPECT_EQ(timesPlayed(kPopUp), 1);
    EXPECT_FALSE(inputOn()) << "while the popup comes in";
    const Size visible = Director::getInstance()->getVisibleSize();
    ASSERT_NE(popup->getPicture(), nullptr);
    EXPECT_EQ(popup->getPicture()->getWidth(), int(visible.width));
    EXPECT_EQ(popup->getPicture()->getHeight(), int(visible.height));

    Node* frame = popup->getStudioLayer()->getNodeByName("contanier");
    ASSERT_EQ(frame->getChildrenCount(), 1u);
    auto* photo = dynamic_cast<Sprite*>(frame->getChildren().front());
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->isFlippedY()) << "upright";
    const Size room = frame->getContentSize();
    // The photo keeps the frame filled: neither side may fall short of it, and at least one must
    // match it. For example, a 640x960 picture in a 300x300 frame needs the larger of 300/640 and
    // 300/960, about 0.469, and shows as 300x450. The 0.01 allows for float rounding.
    const float shownWidth = photo->getContentSize().width * photo->getScaleX();
    const float shownHeight = photo->getContentSize().height * photo->getScaleY();
    EXPECT_GE(shownWidth, room.width - 0.01f);
    EXPECT_GE(shownHeight, room.height - 0.01f);
    EXPECT_TRUE(std::abs(shownWidth - room.width) < 0.01f || std::abs(shownHeight - room.height) < 0.01f)
        << "just covering it";
    EXPECT_EQ(photo->getPosition(), Vec2(room.width / 2, room.height / 2));

    // Input comes back and the show sound plays only after the popup's way in is over, so both are
    // checked after this wait.
    runUntil(driver().now() + kAlbumIn);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(timesPlayed(kAlbumShow), 1);
}

TEST_F(AlbumTest, EachAlbumTapKeepsOneNewJpegAndSaysSo) {
    openEaten();
    ASSERT_NE(takePicture(), nullptr);
    EXPECT_TRUE(filesIn(albumFolder()).empty());

    // The names found after the previous tap. A picture written over an old one would leave the
    // count behind the tap number, and a renamed or deleted one would be missed in the search
    // below.
    std::vector<std::string> kept;
    for (int tap = 1; tap <= 2; ++tap) {
        SCOPED_TRACE(tap);
        tapAlbumButton("btn_ablum");
        const std::vector<std::string> files = filesIn(albumFolder());
        ASSERT_EQ(files.size(), std::size_t(tap)) << "one new picture a tap";
        for (const std::string& earlier : kept)
            EXPECT_NE(std::find(files.begin(), files.end(), earlier), files.end()) << "the earlier one stays";
        for (const std::string& name : files) {
            EXPECT_TRUE(name.ends_with(".jpg")) << name;
            // std::stoll reads the leading digits and stops at ".jpg"; a name that doesn't begin
            // with a number makes it throw, which fails the test. The bound has thirteen digits,
            // while a time in whole seconds has ten, so a name in seconds would fail too.
            EXPECT_GT(std::stoll(name), 1600000000000LL) << name << " is named by the time in milliseconds";
            RefPtr<Image> picture = Image::createWithFile(albumFolder() + "/" + name);
            ASSERT_NE(picture.get(), nullptr);
            EXPECT_FALSE(picture->hasAlpha()) << "a JPEG";
        }
        kept = files;
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->getText(), "Image was saved to your pictures folder!") << "the folder it went to";
        // The notice must be answered and gone before the loop comes round, because the next tap
        // is meant for the album button under it.
        answer("btn_ok");
        ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
        EXPECT_NE(album(), nullptr) << "the popup stays open";
    }
}

// While it lives, this thread writes files as a user who owns nothing here (root's own checks are off then; for
// any other user the folder's own write bits already refuse).
class WritingAsAnotherUser {
public:
    // On Linux setfsuid changes only the identity used for file access, and only for the calling
    // thread. The effective user stays root, so the destructor's check still holds and it can
    // switch back. Leaving user 0 also drops root's right to ignore permission bits. A write made
    // on another thread would not be affected.
    WritingAsAnotherUser() {
        if (::geteuid() == 0) ::setfsuid(65534);
    }
    ~WritingAsAnotherUser() {
        if (::geteuid() == 0) ::setfsuid(0);
    }
};

// While it lives, this process may write files of at most `bytes` bytes; a longer write fails with EFBIG, as a full
// disk fails with ENOSPC.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // SIGXFSZ ends the process by default. Ignoring it before the limit is set turns a too
        // long write into an ordinary error that the code under test can report.
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so that the destructor
        // may raise the soft one again without special rights.
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the reverse order: the limit is lifted first, so no write can meet it with the
    // signal's old handling back in place.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, oldSignal_);
    }

private:
    // The limit and the signal handler found at construction, which the destructor puts back. Both
    // are process-wide, so anything else that writes files in the meantime is limited as well.
    rlimit before_{};
    void (*oldSignal_)(int) = nullptr;
};

TEST_F(AlbumTest, AnAlbumThatCannotBeWrittenSaysWhatWentWrong) {
    namespace fs = std::filesystem;
    // One way for saving to fail. `arrange` gets a path where nothing exists yet and builds the
    // obstacle there; `words` is the text the player must read.
    struct Case {
        const char* name;
        std::function<void(const std::string& pictures)> arrange;
        bool readOnly;  // write as a user the folder refuses
        bool fullDisk;
        const char* words;
    };
    const Case cases[] = {
        {"a file where the pictures folder should be",
         [](const std::string& pictures) { std::ofstream(pictures) << "a file"; }, false, false,
         AblumLayer::kNoFolderText},
        {"a pictures folder that links to a folder gone",
         [](const std::string& pictures) { fs::create_symlink(pictures + "-gone/Pictures", pictures); }, false, false,
         AblumLayer::kNoFolderText},
        {"a read-only pictures folder",
         [](const std::string& pictures) {
             // The folder is made first and loses its write bits afterwards. Read and execute stay
             // for the owner and for others, so it can still be entered and listed and only
             // creating something in it fails.
             fs::create_directories(pictures);
             fs::permissions(pictures, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
         },
         true, false, AblumLayer::kFailedText},
        {"a full disk", [](const std::string& pictures) { fs::create_directories(pictures); }, false, true,
         AblumLayer::kNoSpaceText},
    };
    openEaten();
    ASSERT_NE(takePicture(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `c` refers to the array element itself, so the pointer difference is its index, and the
        // cases use folders ending in "-0" to "-3". No case meets what an earlier one left behind.
        const std::string pictures = picturesFolder_ + "-" + std::to_string(&c - cases);
        c.arrange(pictures);
        DesktopSystemPlatform::getInstance().setPicturesFolder(pictures);
        {
            // The optionals live just for this block, so the tap's write runs under the changed
            // user or the limit, and the checks after it run with normal rights.
            std::optional<WritingAsAnotherUser> otherUser;
            if (c.readOnly) otherUser.emplace();
            std::optional<FileSizeLimit> limit;
            if (c.fullDisk) limit.emplace(1024);
            tapAlbumButton("btn_ablum");
        }
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->getText(), c.words);
        EXPECT_TRUE(inputOn()) << "the player can answer";
        EXPECT_TRUE(filesIn(pictures + "/" + AblumLayer::mailTitle).empty()) << "nothing half-written is left";
        answer("btn_ok");
        ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    }
}

TEST_F(AlbumTest, ShareWritesTheSharePictureOnceAndHandsItToTheMailProgram) {
    // It takes the place of starting real programs and records each command line in `launched`, so
    // it has to exist before the share button is tapped.
    RecordingLauncher launcher;
    openEaten();
    ASSERT_NE(takePicture(), nullptr);
    tapAlbumButton("btn_share");
    const std::vector<std::string> shared = filesIn(shareFolder());
    ASSERT_EQ(shared.size(), 1u);
    // No slash is added here, unlike with albumFolder(): the share folder's path already ends in
    // one.
    const std::string path = shareFolder() + shared.front();
    EXPECT_EQ(album()->getSharePath(), path);
    EXPECT_TRUE(shared.front().ends_with(".png"));
    RefPtr<Image> picture = Image::createWithFile(path);
    ASSERT_NE(picture.get(), nullptr);
    EXPECT_EQ(picture->getPixel(0, 0).a, 255) << "opaque, even where the picture was empty";
    EXPECT_FALSE(picture->hasAlpha()) << "a PNG without an alpha channel";
    const std::vector<std::string> mail{"xdg-email", "--subject", "Plimsy",  "--body",
                                        AblumLayer::mailcontent, "--attach", path};
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0], mail);
    EXPECT_TRUE(filesIn(albumFolder()).empty()) << "sharing keeps nothing in the album";

    // The popup still holds the same picture, so a second tap starts the mail program again with
    // the same arguments but adds no file.
    tapAlbumButton("btn_share");
    EXPECT_EQ(filesIn(shareFolder()).size(), 1u) << "the same picture again";
    ASSERT_EQ(launcher.launched.size(), 2u);
    EXPECT_EQ(launcher.launched[1], mail);
}

struct Refusal {
    const char* name;
    const char* button;
    int requestCode;
};
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// Inherits openEaten() from AlbumTest and runs once for each button.
class RefusedPermissionTest : public AlbumTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedPermissionTest, SaysItWasNotGrantedAndWritesNothing) {
    RecordingLauncher launcher;
    openEaten();
    ASSERT_NE(takePicture(), nullptr);
    // The requester is a single shared object, so the refusal lasts until it is set again, which
    // the second half of the test does.
    DesktopPermissionRequester::getInstance().setGranting(false);
    LogCapture log;
    tapAlbumButton(GetParam().button);
    driver().step(5);
    // The text is matched to the letter, including the two spaces before "granted", and ends in
    // the button's own request code, which tells the two requests apart.
    EXPECT_TRUE(log.contains("-------->anroid runtime permisson was not  granted,requestcode = " +
                             std::to_string(GetParam().requestCode)))
        << log.text();
    EXPECT_TRUE(filesIn(albumFolder()).empty());
    EXPECT_TRUE(filesIn(shareFolder()).empty());
    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_NE(album(), nullptr) << "the popup stays open";
    EXPECT_TRUE(inputOn());

    DesktopPermissionRequester::getInstance().setGranting(true);
    tapAlbumButton(GetParam().button);
    EXPECT_TRUE(log.contains("-------->anroid runtime permisson was granted,requestcode = " +
                             std::to_string(GetParam().requestCode)))
        << log.text();
    // The sum suits both buttons: the album button fills one folder, the share button the other,
    // and a file in both would make it 2.
    EXPECT_EQ(filesIn(albumFolder()).size() + filesIn(shareFolder()).size(), 1u) << "granted, it goes ahead";
}

INSTANTIATE_TEST_SUITE_P(Buttons, RefusedPermissionTest,
                         ::testing::Values(Refusal{"Album", "btn_ablum", AblumLayer::kAlbumRequest},
                                           Refusal{"Share", "btn_share", AblumLayer::kShareRequest}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlbumTest, ClosingThePopupLeavesTheEatingScreenAsItWas) {
    openEaten();
    AblumLayer* popup = takePicture();
    ASSERT_NE(popup, nullptr);
    // Holds the popup alive after it has left its parent, because the callback and the checks
    // below still use it.
    RefPtr<AblumLayer> keep(popup);
    bool closed = false;
    popup->closeCallback = [&closed, popup] {
        closed = true;
        EXPECT_EQ(popup->getParent(), nullptr) << "it has left the screen first";
    };
    driver().tap(popup->getStudioLayer()->getPosinWord("btn_close"));
    driver().step();
    EXPECT_FALSE(inputOn()) << "while it goes out";
    ASSERT_TRUE(stepUntil([&closed] { return closed; }, 1.0));
    EXPECT_EQ(album(), nullptr);
    EXPECT_TRUE(inputOn());
    // The manager outlives the popup, so the handler must be emptied on closing; otherwise a later
    // permission answer would go to a popup that is gone.
    EXPECT_FALSE(RuntimePermissionManager::getInstance()->onPermissionGrantedResult) << "it listens no more";

    EatSprite* lollipop = lollipopEater(0);
    bite(foodCentre(lollipop), foodCentre(lollipop));
    EXPECT_EQ(bites(lollipop), 1u) << "eating goes on";
}

// While the popup is open the food under it cannot be bitten.
TEST_F(AlbumTest, ThePopupKeepsTouchesFromTheFoodBelow) {
    openEaten();
    ASSERT_NE(takePicture(), nullptr);
    // The same gesture scores one bite once the popup is closed, as the test above shows, so zero
    // here is the popup's doing.
    EatSprite* lollipop = lollipopEater(0);
    bite(foodCentre(lollipop), foodCentre(lollipop));
    EXPECT_EQ(bites(lollipop), 0u);
}

} // namespace

namespace {

// The mail leaves the game: the share button asks the grown-ups first, and a wrong answer sends and writes nothing.
TEST_F(AlbumTest, ShareAsksTheGrownUpsFirst) {
    RecordingLauncher launcher;
    openEaten();
    ASSERT_NE(takePicture(), nullptr);
    // Tapped directly, because this test answers the gate itself.
    driver().tap(album()->getStudioLayer()->getPosinWord("btn_share"));
    ParentGate* gate = gatetest::openGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gatetest::waitForInput(driver(), gate));
    // Ten more than the right answer is sure to be wrong: for 12 it types 22.
    gatetest::typeAndConfirm(driver(), gate, std::to_string(gate->getAnswer() + 10));
    driver().step(60);
    EXPECT_EQ(gatetest::openGate(), nullptr);
    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_TRUE(filesIn(shareFolder()).empty());
    EXPECT_NE(album(), nullptr) << "the popup stays open";
}

// Without a mail program the parent is told, in the game, with the crossed-out mail icon; the log warns and has no
// error line, and no share picture is written for nothing.
TEST_F(AlbumTest, WithoutAMailProgramTheShareSaysSoAndLogsNoError) {
    RecordingLauncher launcher;
    // Set before the tap, since the share has to find out about the mail program when the button
    // is pressed.
    launcher.programsPresent = false;
    openEaten();
    ASSERT_NE(takePicture(), nullptr);
    // Capturing starts once the popup is open, so the error and warning checks concern the share
    // alone.
    LogCapture log;
    tapAlbumButton("btn_share");
    ASSERT_NE(dialog(), nullptr) << "a notice on screen";
    EXPECT_EQ(dialog()->getText(), AblumLayer::kNoMailText);
    EXPECT_NE(dialog()->getNodeByName("pop_Icon"), nullptr) << "led by the icon";
    EXPECT_TRUE(log.errors().empty()) << log.text();
    EXPECT_GE(log.count(LogLevel::Warning, "AblumLayer"), 1u) << log.text();
    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_TRUE(filesIn(shareFolder()).empty());
    answer("btn_ok");
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    EXPECT_NE(album(), nullptr) << "the popup stays open";
}

} // namespace
