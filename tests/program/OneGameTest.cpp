// One game at a time in a writable folder: the lock, the request that brings the running window forward, and the
// program's answer to a second start on the same folder.
#include "FolderLock.h"
#include "ProgramRun.h"
#include "RaiseRequest.h"
#include "TestTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void PrintTo(FolderLock::Outcome outcome, std::ostream* out) {
    const char* const names[] = {"Held", "TakenByAnother", "NotPossible"};
    *out << names[static_cast<int>(outcome)];
}

namespace {

sockaddr_un socketAddressIn(const std::string& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = raise_request::socketPath(folder);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A connection to the folder's socket made by hand, sending `bytes` (nothing when empty).
int connectRaw(const std::string& folder, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddressIn(folder);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (!bytes.empty()) {
        EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    return fd;
}

// Whether the listener has closed the connection (what it sent, if anything, read first).
bool closedByTheListener(int fd) {
    char buffer[32];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) return true;
        if (got < 0) return false; // still open, nothing to read
    }
}

// A folder whose path, with the socket's name, is longer than a socket address holds.
std::string folderTooLongForASocket(const TemporaryFolder& folder) {
    std::string path = folder.path("");
    while (path.size() <= raise_request::kLongestSocketPath) path += "a-rather-long-folder-name/";
    fs::create_directories(path);
    return path;
}

TEST(FolderLockTest, OneHolderAFolderAtATimeOtherFoldersFreeAndTheFileKept) {
    TemporaryFolder folder("folder-lock");
    fs::create_directories(folder.path("a"));
    fs::create_directories(folder.path("b"));
    {
        FolderLock first = FolderLock::take(folder.path("a"));
        ASSERT_EQ(first.outcome(), FolderLock::Outcome::Held) << first.problem();
        // A lock of its own: the same process counts as another holder, as another copy of the game does.
        EXPECT_EQ(FolderLock::take(folder.path("a/")).outcome(), FolderLock::Outcome::TakenByAnother);
        EXPECT_EQ(FolderLock::take(folder.path("b")).outcome(), FolderLock::Outcome::Held);
    }
    EXPECT_TRUE(fs::is_regular_file(folder.path("a/lollipop.lock"))) << "the file stays, only the lock goes";
    EXPECT_EQ(FolderLock::take(folder.path("a")).outcome(), FolderLock::Outcome::Held);
}

// A program the game starts (the video encoder, a mail program) lives on after the game: it must not hold the lock.
TEST(FolderLockTest, AProgramStartedWhileHoldingItDoesNotKeepIt) {
    TemporaryFolder folder("folder-lock");
    std::optional<FolderLock> lock = FolderLock::take(folder.root());
    ASSERT_EQ(lock->outcome(), FolderLock::Outcome::Held);
    const pid_t child = startCommand({"/bin/sleep", "30"}, {}, folder.path("sleep.txt"));
    ASSERT_GT(child, 0);
    lock.reset();
    EXPECT_EQ(FolderLock::take(folder.root()).outcome(), FolderLock::Outcome::Held);
    ::kill(child, SIGKILL);
    waitForExit(child);
}

TEST(FolderLockTest, ALockThatCannotBeHadSaysWhy) {
    TemporaryFolder folder("folder-lock");
    fs::create_directories(folder.path("linked"));
    std::ofstream(folder.path("elsewhere.txt")) << "someone's file\n";
    fs::create_symlink(folder.path("elsewhere.txt"), folder.path("linked/lollipop.lock"));
    struct Case {
        const char* name;
        std::string folder;
    } const cases[] = {
        {"a folder no one can make files in", "/proc/self"},
        {"a link where the lock file goes", folder.path("linked")},
        {"a folder that is not there", folder.path("missing/")},
    };
    for (const Case& c : cases) {
        FolderLock lock = FolderLock::take(c.folder);
        EXPECT_EQ(lock.outcome(), FolderLock::Outcome::NotPossible) << c.name;
        EXPECT_FALSE(lock.problem().empty()) << c.name;
    }
    EXPECT_EQ(readAll(folder.path("elsewhere.txt")), "someone's file\n") << "the link's target is left alone";
}

TEST(RaiseRequestTest, ARequestReachesTheListenerAndIsAnsweredOnce) {
    TemporaryFolder folder("raise");
    auto listener = RaiseListener::listen(folder.root());
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->answerRequests(), 0) << "nothing asked yet";
    RaiseRequest request = RaiseRequest::send(folder.root());
    EXPECT_EQ(listener->answerRequests(), 1);
    EXPECT_EQ(request.awaitAnswer(5s), RaiseRequest::Answer::Raised);
    EXPECT_EQ(listener->answerRequests(), 0) << "a request counts once";
    EXPECT_EQ(fs::status(raise_request::socketPath(folder.root())).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "only this user reaches the socket";
}

TEST(RaiseRequestTest, NothingListensWithoutAListeningGame) {
    TemporaryFolder folder("raise");
    EXPECT_EQ(RaiseRequest::send(folder.root()).awaitAnswer(5s), RaiseRequest::Answer::NothingListens) << "no socket";

    // A socket a killed game left behind: there, but no one listens.
    const std::string path = raise_request::socketPath(folder.root());
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = socketAddressIn(folder.root());
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    EXPECT_EQ(RaiseRequest::send(folder.root()).awaitAnswer(5s), RaiseRequest::Answer::NothingListens) << "stale";

    // The next game replaces it, and takes it away when it ends.
    {
        auto listener = RaiseListener::listen(folder.root());
        ASSERT_TRUE(listener);
        RaiseRequest request = RaiseRequest::send(folder.root());
        listener->answerRequests();
        EXPECT_EQ(request.awaitAnswer(5s), RaiseRequest::Answer::Raised);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(RaiseRequest::send(folder.root()).awaitAnswer(5s), RaiseRequest::Answer::NothingListens) << "ended";
}

// A connection that says nothing, or something else, is not a request and does not hold up the real one.
TEST(RaiseRequestTest, SilentAndWrongConnectionsAreNotRequestsAndBlockNothing) {
    TemporaryFolder folder("raise");
    auto listener = RaiseListener::listen(folder.root());
    ASSERT_TRUE(listener);
    const int silent = connectRaw(folder.root(), "");
    const int wrong = connectRaw(folder.root(), "raise the roof\n");
    ASSERT_GE(silent, 0);
    ASSERT_GE(wrong, 0);
    RaiseRequest request = RaiseRequest::send(folder.root());
    LogCapture log;
    EXPECT_EQ(listener->answerRequests(), 1);
    EXPECT_EQ(request.awaitAnswer(5s), RaiseRequest::Answer::Raised);
    EXPECT_TRUE(closedByTheListener(wrong));
    EXPECT_TRUE(log.contains("an unknown request on the socket is ignored")) << log.text();
    EXPECT_FALSE(closedByTheListener(silent)) << "kept a while for its request";
    // Two seconds of frames later it is given up.
    for (int frame = 0; frame < 121; ++frame) EXPECT_EQ(listener->answerRequests(), 0);
    EXPECT_TRUE(closedByTheListener(silent));
    ::close(silent);
    ::close(wrong);
}

TEST(RaiseRequestTest, AFolderTooLongForASocketStillGetsItsLockButNoRequests) {
    TemporaryFolder folder("raise");
    const std::string longFolder = folderTooLongForASocket(folder);
    EXPECT_EQ(FolderLock::take(longFolder).outcome(), FolderLock::Outcome::Held);
    LogCapture log;
    EXPECT_FALSE(RaiseListener::listen(longFolder));
    EXPECT_TRUE(log.contains("too long for a socket")) << log.text();
    EXPECT_EQ(RaiseRequest::send(longFolder).awaitAnswer(5s), RaiseRequest::Answer::PathTooLong);
}

// The program on a folder another copy holds. The first copy plays headless for long; it holds the folder once its
// output folder is there (made after the lock is taken).
class SecondStartTest : public ::testing::Test {
protected:
    void startFirst() {
        first_ = startProgram({"--headless", "--no-video", "--frame", "64x114", "--screen", "HomeLayer", "--seconds",
                               "3600", "--data", data(), "--out", folder_.path("first")},
                              userEnvironment(folder_), folder_.path("first.txt"));
        ASSERT_GT(first_, 0);
        for (int wait = 0; wait < 6000 && !fs::exists(folder_.path("first")); ++wait) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(fs::exists(folder_.path("first"))) << readAll(folder_.path("first.txt"));
    }
    int killFirst() {
        ::kill(first_, SIGKILL);
        return waitForExit(std::exchange(first_, 0));
    }
    void TearDown() override {
        if (first_ > 0) killFirst();
    }
    std::string data() const { return folder_.path("data/"); }

    TemporaryFolder folder_{"second-start"};
    pid_t first_ = 0;
};

TEST_F(SecondStartTest, OnTheSameFolderIsRefusedAndWritesNothingThereOnAnotherItPlays) {
    startFirst();
    std::vector<std::string> entriesBefore;
    for (const auto& entry : fs::directory_iterator(data())) entriesBefore.push_back(entry.path().filename());
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string display; // DISPLAY in the environment, when set
        int status;
        std::string message;
    };
    const std::string refused = "lollipop: the game is already running on the writable folder " + data() +
                                ", and one game at a time can use a folder";
    const Case cases[] = {
        // The eating screen would leave lollipops in the folder at start: a refused start leaves nothing.
        {"headless", {"--headless", "--screen", "EatLayer", "--data", data()}, "", 3, refused},
        {"no display", {"--data", data()}, "", 3, refused},
        {"a display, but the first copy has no window",
         {"--data", data()},
         ":97",
         3,
         "its window could not be brought forward: no window of it listens for another start"},
        {"another folder", {"--headless", "--data", folder_.path("other")}, "", 0, "headless play: ok"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        for (const char* more : {"--no-video", "--frame", "64x114", "--seconds", "1", "--out"})
            arguments.push_back(more);
        arguments.push_back(folder_.path(std::string("out-") + c.name));
        std::vector<std::string> environment = userEnvironment(folder_);
        if (!c.display.empty()) environment.push_back("DISPLAY=" + c.display);
        Finished second = runProgram(arguments, environment, folder_.path("second.txt"));
        EXPECT_EQ(second.status, c.status) << c.name << ": " << second.output;
        EXPECT_NE(second.output.find(c.message), std::string::npos) << c.name << ": " << second.output;
    }
    std::vector<std::string> entriesAfter;
    for (const auto& entry : fs::directory_iterator(data())) entriesAfter.push_back(entry.path().filename());
    EXPECT_EQ(entriesAfter, entriesBefore);
    EXPECT_EQ(::waitpid(first_, nullptr, WNOHANG), 0) << "the first copy plays on";
}

TEST_F(SecondStartTest, ALockLeftByAKilledGameDoesNotBlockTheNextStart) {
    startFirst();
    EXPECT_EQ(killFirst(), 128 + SIGKILL);
    ASSERT_TRUE(fs::is_regular_file(data() + FolderLock::kFileName)) << "the killed game's lock file is left behind";
    Finished next = runProgram({"--headless", "--no-video", "--frame", "64x114", "--screen", "HomeLayer", "--seconds",
                                "1", "--data", data(), "--out", folder_.path("next")},
                               userEnvironment(folder_), folder_.path("next.txt"));
    EXPECT_EQ(next.status, 0) << next.output;
}

} // namespace

namespace {

bool windowToolsInstalled() {
    return std::system("{ command -v Xvfb && command -v xdotool && command -v xwininfo; } > /dev/null 2>&1") == 0;
}

// With a window, under a virtual display: a second start on the folder brings the first copy's window forward (shown
// again here, after it was hidden) and ends well, saying so.
TEST(SecondWindowStartTest, BringsTheRunningWindowForwardAndEndsWell) {
    if (!windowToolsInstalled()) GTEST_SKIP() << "Xvfb, xdotool or xwininfo is missing: no window can be driven here";
    TemporaryFolder folder("second-window");
    const std::string game = "'" LOLLIPOP_PROGRAM "' --screen HomeLayer --data '" + folder.path("data") + "'";
    const std::string session =
        game + " > '" + folder.path("first.txt") + "' 2>&1 & pid=$!\n" +
        "for i in $(seq 1 1200); do xdotool search --name lollipop > /dev/null 2>&1 && break; sleep 0.1; done\n"
        "sleep 1; window=$(xdotool search --name lollipop | head -n 1)\n"
        "xdotool windowunmap --sync \"$window\"\n" +
        game + " > '" + folder.path("second.txt") + "' 2>&1; echo $? > '" + folder.path("second.status") + "'\n" +
        "for i in $(seq 1 100); do xwininfo -id \"$window\" | grep -q IsViewable && break; sleep 0.1; done\n"
        "xwininfo -id \"$window\" | grep 'Map State' > '" +
        folder.path("map-state.txt") + "'\nkill -TERM $pid; wait $pid\n";
    std::ofstream(folder.path("session.sh")) << session;
    // Leak checking is off for the window runs, as in the other window tests (SDL's X11 libraries keep one-off
    // allocations of their own).
    const std::string command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" env -u LOLLIPOP_HEADLESS "
        "SDL_AUDIODRIVER=dummy '" LOLLIPOP_SOURCE_DIR "/tests/support/with-virtual-display.sh' "
        "800x1300x24 sh '" +
        folder.path("session.sh") + "'";
    std::system(command.c_str());
    const std::string second = readAll(folder.path("second.txt"));
    EXPECT_EQ(readAll(folder.path("second.status")), "0\n") << second;
    EXPECT_NE(second.find("lollipop: the game is already running on the writable folder " + folder.path("data/") +
                          "; its window was brought forward"),
              std::string::npos)
        << second;
    EXPECT_NE(readAll(folder.path("map-state.txt")).find("IsViewable"), std::string::npos) << "shown again";
    const std::string first = readAll(folder.path("first.txt"));
    EXPECT_NE(first.find("another start of the game asked for it: the window is brought forward"), std::string::npos)
        << first;
}

} // namespace
