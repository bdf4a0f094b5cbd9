#include "TestTools.h"

#include "systemfunction/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

// These run real programs of the system (echo, true, false, touch) through the real launcher.

TEST(ProcessLauncher, ArgumentsReachTheProgramAsTheyAreWithNoShell) {
    auto output = ProcessLauncher::current().runAndRead({"echo", "x; rm -rf /nonexistent $(id) `id` *"});
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "x; rm -rf /nonexistent $(id) `id` *\n");
}

TEST(ProcessLauncher, FailedOrMissingProgramsGiveNoOutput) {
    LogCapture log;
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({"false"}));
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({"no-such-program-for-the-lollipop-tests"}));
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({}));
}

TEST(ProcessLauncher, DetachedProgramRunsAndLeavesNoChildBehind) {
    TemporaryFolder folder;
    const std::string marker = folder.path("launched");
    ASSERT_TRUE(ProcessLauncher::current().launchDetached({"touch", marker}));

    // Nothing to reap: the program is not a child of this process.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(ProcessLauncher, DetachedLaunchOfAMissingProgramIsAFailure) {
    LogCapture log;
    EXPECT_FALSE(ProcessLauncher::current().launchDetached({"no-such-program-for-the-lollipop-tests"}));
    EXPECT_TRUE(log.contains("could not run no-such-program-for-the-lollipop-tests"));
    EXPECT_FALSE(ProcessLauncher::current().launchDetached({}));
}
