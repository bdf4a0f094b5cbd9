#include "TestTools.h"

#include "systemfunction/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// These run real programs of the system (echo, false, sleep, test, sh, touch) through the real launcher.

namespace {
constexpr std::chrono::seconds kEnough{20};

// A descriptor the game has open without close-on-exec (as a library might leave one), at a number no shell uses.
class InheritableDescriptor {
public:
    static constexpr int kNumber = 100;
    InheritableDescriptor() {
        int fd = ::open("/dev/null", O_RDONLY);
        ok_ = fd >= 0 && ::dup2(fd, kNumber) == kNumber;
        if (fd >= 0 && fd != kNumber) ::close(fd);
    }
    ~InheritableDescriptor() { ::close(kNumber); }
    bool ok() const { return ok_; }
    static std::string inProc() { return "/proc/self/fd/" + std::to_string(kNumber); }

private:
    bool ok_ = false;
};

void waitForFile(const std::string& path) {
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
} // namespace

TEST(ProcessLauncher, ArgumentsReachTheProgramAsTheyAreWithNoShell) {
    auto output = ProcessLauncher::current().runAndRead({"echo", "x; rm -rf /nonexistent $(id) `id` *"}, kEnough);
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "x; rm -rf /nonexistent $(id) `id` *\n");
}

TEST(ProcessLauncher, FailedOrMissingProgramsGiveNoOutput) {
    LogCapture log;
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({"false"}, kEnough));
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({"no-such-program-for-the-lollipop-tests"}, kEnough));
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({}, kEnough));
}

TEST(ProcessLauncher, AProgramThatRunsPastItsTimeIsStoppedAndGivesNothing) {
    LogCapture log;
    // sleep would end with status 0 and no output, an answer: only the stop makes it nothing.
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({"sleep", "30"}, std::chrono::milliseconds(200)));
    EXPECT_TRUE(log.contains("sleep did not finish within 200 ms and was stopped"));
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the stopped program is reaped";
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessLauncher, ProgramsGetOnlyStandardInputOutputAndError) {
    InheritableDescriptor open;
    ASSERT_TRUE(open.ok());
    ASSERT_TRUE(std::filesystem::exists(InheritableDescriptor::inProc())) << "open here";
    // test -e ends with status 1 (no answer) when the descriptor does not reach it; standard output does.
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({"test", "-e", InheritableDescriptor::inProc()}, kEnough));
    EXPECT_TRUE(ProcessLauncher::current().runAndRead({"test", "-e", "/proc/self/fd/1"}, kEnough));

    TemporaryFolder folder;
    const std::string closed = folder.path("closed"), open1 = folder.path("stdout-open");
    ASSERT_TRUE(ProcessLauncher::current().launchDetached(
        {"sh", "-c", "test -e " + InheritableDescriptor::inProc() + " || touch " + closed +
                         "; test -e /proc/self/fd/1 && touch " + open1}));
    waitForFile(open1);
    waitForFile(closed);
    EXPECT_TRUE(std::filesystem::exists(open1));
    EXPECT_TRUE(std::filesystem::exists(closed)) << "the detached program inherited descriptor 100";
}

TEST(ProcessLauncher, DetachedProgramRunsAndLeavesNoChildBehind) {
    TemporaryFolder folder;
    const std::string marker = folder.path("launched");
    ASSERT_TRUE(ProcessLauncher::current().launchDetached({"touch", marker}));

    // Nothing to reap: the program is not a child of this process.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    waitForFile(marker);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(ProcessLauncher, DetachedLaunchOfAMissingProgramIsAFailure) {
    LogCapture log;
    EXPECT_FALSE(ProcessLauncher::current().launchDetached({"no-such-program-for-the-lollipop-tests"}));
    EXPECT_TRUE(log.contains("could not run no-such-program-for-the-lollipop-tests"));
    EXPECT_FALSE(ProcessLauncher::current().launchDetached({}));
}
