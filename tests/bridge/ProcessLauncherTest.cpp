/*
 * Checks the real process launcher in its three ways of running a program: reading its output,
 * starting it detached, and feeding its standard input through write and finish. Since the
 * programs are real, results are seen from outside, by exit status, by files the programs create,
 * by log lines and by asking the system whether a child process is left. That last check covers
 * the whole test process, so a child left unreaped by one test would also fail later ones.
 */
#include "TestTools.h"

#include "systemfunction/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// These run real programs of the system (echo, false, sleep, test, sh, touch, cat, head) through the real launcher.

namespace {
// A ceiling, not a pause: the programs given it normally end on their own long before. Tests of
// the limit itself pass 200 ms instead.
constexpr std::chrono::seconds kEnough{20};

// A descriptor the game has open without close-on-exec (as a library might leave one), at a number no shell uses.
class InheritableDescriptor {
public:
    static constexpr int kNumber = 100;
    InheritableDescriptor() {
        int fd = ::open("/dev/null", O_RDONLY);
        // A descriptor made by dup2 does not carry close-on-exec, so a started program inherits it
        // unless the launcher closes it. Success is kept in ok_ because a constructor cannot use
        // the ASSERT macros.
        ok_ = fd >= 0 && ::dup2(fd, kNumber) == kNumber;
        // If open already gave number 100, closing it here would close the very descriptor the
        // test needs.
        if (fd >= 0 && fd != kNumber) ::close(fd);
    }
    ~InheritableDescriptor() { ::close(kNumber); }
    bool ok() const { return ok_; }
    // /proc/self means whichever process looks it up, so the same path asks about the test when
    // used here and about the started program when passed to it.
    static std::string inProc() { return "/proc/self/fd/" + std::to_string(kNumber); }

private:
    bool ok_ = false;
};

// Gives up silently after 200 tries of 10 ms, about 2 s, so callers check for the file themselves.
// It waits for the file to exist, not for its content to be complete.
void waitForFile(const std::string& path) {
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
} // namespace

TEST(ProcessLauncher, ArgumentsReachTheProgramAsTheyAreWithNoShell) {
    auto output = ProcessLauncher::current().runAndRead({"echo", "x; rm -rf /nonexistent $(id) `id` *"}, kEnough);
    ASSERT_TRUE(output);
    // The newline is echo's own: output comes back untrimmed. A shell would have run the id
    // commands, split at the semicolon and expanded the star.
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
    // With WNOHANG, waitpid gives 0 for a child still running and its process id for one that
    // ended unreaped. Only -1 with ECHILD means there is no child at all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the stopped program is reaped";
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessLauncher, ProgramsGetOnlyStandardInputOutputAndError) {
    InheritableDescriptor open;
    ASSERT_TRUE(open.ok());
    ASSERT_TRUE(std::filesystem::exists(InheritableDescriptor::inProc())) << "open here";
    // test -e ends with status 1 (no answer) when the descriptor does not reach it; standard output does.
    EXPECT_FALSE(ProcessLauncher::current().runAndRead({"test", "-e", InheritableDescriptor::inProc()}, kEnough));
    // The counterpart to the line above: status 0 with nothing printed is still an answer, an
    // empty string rather than no value.
    EXPECT_TRUE(ProcessLauncher::current().runAndRead({"test", "-e", "/proc/self/fd/1"}, kEnough));

    TemporaryFolder folder;
    const std::string closed = folder.path("closed"), open1 = folder.path("stdout-open");
    // A detached program reports no status back, so each finding is told by a file it creates. The
    // semicolon lets the second check run whatever the first one found.
    ASSERT_TRUE(ProcessLauncher::current().launchDetached(
        {"sh", "-c", "test -e " + InheritableDescriptor::inProc() + " || touch " + closed +
                         "; test -e /proc/self/fd/1 && touch " + open1}));
    // The shell runs its commands in order, so once this file exists the touch of the other one
    // has already finished, if it was run.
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
    // Asked right after the launch, before waiting for the marker: any process used on the way to
    // starting the program must be reaped by the time launchDetached returns.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    waitForFile(marker);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(ProcessLauncher, DetachedLaunchOfAMissingProgramIsAFailure) {
    LogCapture log;
    // Even detached, the launch has to wait until it knows whether the program could be run, or it
    // could not return false here.
    EXPECT_FALSE(ProcessLauncher::current().launchDetached({"no-such-program-for-the-lollipop-tests"}));
    EXPECT_TRUE(log.contains("could not run no-such-program-for-the-lollipop-tests"));
    EXPECT_FALSE(ProcessLauncher::current().launchDetached({}));
}

// --- programs fed through their standard input ---------------------------------------------------------------------

namespace {
// A file that cannot be opened gives an empty string, which then differs from any pattern that was
// sent.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The factor 7 alone repeats every 256 bytes; adding the number of the 4096-byte block makes
// neighbouring blocks differ, so a lost or swapped block shows. Byte 1 is 7, while byte 4097 is 8.
// The whole repeats after 1 MiB.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
    return bytes;
}

// A broken pipe raises SIGPIPE, which ends a process by default. Left pending, it would strike
// once unblocked; left blocked, it would change how later code behaves. A null new set makes
// pthread_sigmask only report this thread's mask.
bool pipeSignalBlockedOrPending() {
    sigset_t blocked, pending;
    sigemptyset(&pending);
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    ::sigpending(&pending);
    return sigismember(&blocked, SIGPIPE) == 1 || sigismember(&pending, SIGPIPE) == 1;
}

// A child still running makes this false as well. If it finds one that has ended, the call reaps
// it, so asking twice can give two answers.
bool noChildLeft() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}
} // namespace

TEST(ProcessLauncherInput, EveryByteWrittenReachesTheProgramInOrder) {
    TemporaryFolder folder;
    const std::string received = folder.path("received");
    // With sh -c, the first argument after the script becomes $0, so the path reaches cat without
    // being pasted into shell text.
    auto program = ProcessLauncher::current().startWithInput({"sh", "-c", "cat > \"$0\"", received}, kEnough);
    ASSERT_TRUE(program);
    // Several frames' worth, more than the pipe holds, in pieces of odd sizes.
    const std::string bytes = pattern(5'000'003);
    // 5,000,003 bytes make six full pieces and a last one of 333,341, which the min keeps inside
    // the string.
    for (std::size_t at = 0; at < bytes.size(); at += 777'777)
        ASSERT_TRUE(program->write(bytes.data() + at, std::min<std::size_t>(777'777, bytes.size() - at)));
    // cat ends only when its input does, so finish must close the pipe before it waits. The file
    // is complete only after this.
    EXPECT_TRUE(program->finish(kEnough));
    // Compared inside EXPECT_TRUE so that a mismatch reports a size instead of printing five
    // million bytes.
    EXPECT_TRUE(readFile(received) == bytes) << "the program got " << readFile(received).size() << " bytes";
    EXPECT_TRUE(noChildLeft());
}

TEST(ProcessLauncherInput, AProgramThatStopsReadingFailsTheWritesWithoutKillingTheGame) {
    LogCapture log;
    auto program = ProcessLauncher::current().startWithInput({"head", "-c", "10"}, kEnough);
    ASSERT_TRUE(program);
    // A short write could fit into the pipe's buffer and succeed after head has gone; 4 MiB
    // cannot.
    const std::string bytes = pattern(4 << 20);
    EXPECT_FALSE(program->write(bytes.data(), bytes.size())) << "head takes 10 bytes and ends";
    EXPECT_TRUE(log.contains("head stopped reading its input"));
    EXPECT_FALSE(program->write(bytes.data(), 1)) << "a pipe that broke stays broken";
    EXPECT_FALSE(pipeSignalBlockedOrPending()) << "the broken pipe's signal is neither pending nor left blocked";
    // The result of finish is the program's own end, not the fate of the writes: head took its 10
    // bytes and left with status 0.
    EXPECT_TRUE(program->finish(kEnough)) << "head itself ended well";
    EXPECT_TRUE(noChildLeft());
}

TEST(ProcessLauncherInput, AProgramThatTakesNothingIsGivenUpAfterTheStallTimeAndStoppedAtTheEnd) {
    LogCapture log;
    auto program = ProcessLauncher::current().startWithInput({"sleep", "30"}, std::chrono::milliseconds(200));
    ASSERT_TRUE(program);
    const std::string bytes = pattern(8 << 20); // more than any pipe holds
    EXPECT_FALSE(program->write(bytes.data(), bytes.size()));
    EXPECT_TRUE(log.contains("sleep took no input for 200 ms"));
    // Closing the input does not end sleep, which never reads it, so finish runs into its own
    // limit and has to stop the program.
    EXPECT_FALSE(program->finish(std::chrono::milliseconds(200)));
    EXPECT_TRUE(log.contains("sleep did not finish within 200 ms and was stopped"));
    EXPECT_TRUE(noChildLeft()) << "the stopped program is reaped";

    // One given up without finish is stopped and reaped by its end.
    auto abandoned = ProcessLauncher::current().startWithInput({"sleep", "30"}, kEnough);
    ASSERT_TRUE(abandoned);
    abandoned.reset();
    EXPECT_TRUE(noChildLeft());
}

TEST(ProcessLauncherInput, FinishTellsHowTheProgramEnded) {
    struct Case {
        std::vector<std::string> arguments;
        bool started, endedWell;
    };
    // Ending well means exit status 0: status 3 and death by a signal both count as failures,
    // while a missing program or an empty list never yields an object to finish.
    const Case cases[] = {
        {{"sh", "-c", "cat > /dev/null"}, true, true},
        {{"sh", "-c", "cat > /dev/null; exit 3"}, true, false},
        {{"sh", "-c", "kill -9 $$"}, true, false},
        {{"no-such-program-for-the-lollipop-tests"}, false, false},
        {{}, false, false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        auto program = ProcessLauncher::current().startWithInput(c.arguments, kEnough);
        ASSERT_EQ(program != nullptr, c.started) << (c.arguments.empty() ? "(none)" : c.arguments.back());
        if (program) {
            program->write("frame", 5); // may fail for the one that killed itself: only the end is checked
            EXPECT_EQ(program->finish(kEnough), c.endedWell) << c.arguments.back();
        }
    }
    EXPECT_TRUE(noChildLeft());
}

TEST(ProcessLauncherInput, TheProgramGetsOnlyItsInputAndStandardError) {
    InheritableDescriptor open;
    ASSERT_TRUE(open.ok());
    // Ends with status 0 only when descriptor 100 did not reach it and its output is thrown away.
    auto program = ProcessLauncher::current().startWithInput(
        {"sh", "-c", "test -e " + InheritableDescriptor::inProc() + " && exit 1; test /proc/self/fd/1 -ef /dev/null "
                     "|| exit 2; test -p /proc/self/fd/0 || exit 3; cat > /dev/null"},
        kEnough);
    ASSERT_TRUE(program);
    // The closing cat of the script reads this byte; if the script ended without reading, the
    // write could meet a broken pipe. Statuses 1 to 3 tell the failed checks apart when the script
    // is run by hand, as finish gives only true or false.
    EXPECT_TRUE(program->write("x", 1));
    EXPECT_TRUE(program->finish(kEnough));
}

// Whether a program could be started is found from PATH without a shell: only executable files count, and an empty
// PATH entry (the working folder) is never searched.
TEST(ProcessLauncher, CanStartFindsOnlyExecutableFilesOnPath) {
    TemporaryFolder folder("can-start");
    const std::string tool = folder.write("bin/fake-mail", "#!/bin/sh\n");
    folder.write("bin/plain-file", "not a program");
    std::filesystem::create_directories(folder.path("bin/a-folder"));
    const std::string stray = folder.write("cwd/stray-tool", "#!/bin/sh\n");
    // The files are told apart by this permission: plain-file stays without it. Folders usually
    // carry execute bits too, so a-folder is refused only if the launcher also looks at the kind
    // of file.
    for (const std::string& path : {tool, stray}) ::chmod(path.c_str(), 0755);
    const std::string bin = folder.path("bin");
    const std::string cwd = folder.path("cwd");

    struct Case {
        // A label that picks the PATH: "bin" means the bin folder alone, anything else the list
        // with empty entries.
        const char* path;
        std::string program;
        bool found;
    };
    // ":" + bin + "::" has an empty entry before the folder and two after it, so leading and
    // trailing ones are both covered.
    const std::string binOnly = bin, withEmpty = ":" + bin + "::";
    const Case cases[] = {
        {"bin", "fake-mail", true},
        {"bin", "plain-file", false},
        {"bin", "a-folder", false},
        {"bin", "no-such-tool", false},
        {"empty entries", "stray-tool", false}, // lies in the working folder only
        {"bin", tool, true},                    // a path is taken as it is
        {"bin", folder.path("bin/plain-file"), false},
        {"bin", "", false},
    };
    const auto previous = std::filesystem::current_path();
    // An empty entry traditionally means the working folder, so the test moves to where stray-tool
    // lies; it is executable and would be found if such entries were searched.
    std::filesystem::current_path(cwd);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.program);
        ScopedEnvironment environment("PATH", std::string(c.path) == "bin" ? binOnly.c_str() : withEmpty.c_str());
        EXPECT_EQ(ProcessLauncher::current().canStart(c.program), c.found);
    }
    // The working folder belongs to the whole process. The loop uses only EXPECT checks, which do
    // not return early, so a failed case still gets here.
    std::filesystem::current_path(previous);
}
