#include "systemfunction/ProcessLauncher.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr const char* kTag = "process";

std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// In a forked child, before exec: closes every descriptor above standard error except `keep` (-1: none), so the
// program inherits none of the game's files, sockets or pipes. `limit` is the descriptor table's size, read before
// the fork; the loop is for kernels without close_range.
void closeOtherDescriptors(int keep, int limit) {
#ifdef SYS_close_range
    const unsigned first = 3, last = ~0u;
    bool closed = keep < 3 ? ::syscall(SYS_close_range, first, last, 0) == 0
                           : (keep == 3 || ::syscall(SYS_close_range, first, unsigned(keep - 1), 0) == 0) &&
                                 ::syscall(SYS_close_range, unsigned(keep + 1), last, 0) == 0;
    if (closed) return;
#endif
    for (int fd = 3; fd < limit; ++fd)
        if (fd != keep) ::close(fd);
}

// Starts argv[0] with `input` as its standard input and `output` as its standard output (-1: /dev/null) and the
// game's standard error; nothing above fd 2 reaches it. An errno value on failure, else 0 with `pid` set.
int spawn(std::vector<char*>& argv, int input, int output, pid_t& pid) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs: the browser build reaches the world through the page instead.
    (void)argv, (void)input, (void)output, (void)pid;
    return ENOSYS;
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
#endif
}

int descriptorLimit() {
    long limit = ::sysconf(_SC_OPEN_MAX);
    return limit > 0 && limit < (1 << 20) ? static_cast<int>(limit) : (1 << 20);
}

pid_t waitFor(pid_t pid, int& status) {
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Reads the pipe to its end or the deadline; false when the deadline came first.
bool readUntil(int fd, Clock::time_point deadline, std::string& text) {
    char buffer[4096];
    for (;;) {
        int wait = millisecondsLeft(deadline);
        if (wait == 0 && Clock::now() >= deadline) return false;
        pollfd ready{fd, POLLIN, 0};
        int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return true; // cannot wait on it: take what came
        if (polled == 0) continue;
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Reaps the process by the deadline; false (and the process killed and reaped) when it is still running then.
bool reapUntil(pid_t pid, Clock::time_point deadline, int& status) {
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return true; // not ours to wait for any more
        if (Clock::now() >= deadline) break;
        ::usleep(2000);
    }
    ::kill(pid, SIGKILL);
    waitFor(pid, status);
    return false;
}

// Keeps a broken pipe's SIGPIPE away from the game while alive: the signal is blocked in this thread, and one that a
// write raised is taken off the pending set before the old mask returns (one pending from elsewhere is left).
class PipeSignalBlock {
public:
    PipeSignalBlock() {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        wasPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &pipeSignal_, &old_) == 0;
    }
    ~PipeSignalBlock() {
        if (!blocked_) return;
        sigset_t pending;
        sigemptyset(&pending);
        if (!wasPending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            while (::sigtimedwait(&pipeSignal_, nullptr, &now) < 0 && errno == EINTR) {}
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalBlock(const PipeSignalBlock&) = delete;
    PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

private:
    sigset_t pipeSignal_, old_;
    bool wasPending_ = false, blocked_ = false;
};

class SystemInputPipe final : public InputPipe {
public:
    SystemInputPipe(std::string program, pid_t pid, int input, std::chrono::milliseconds stallTimeout)
        : program_(std::move(program)), pid_(pid), input_(input), stallTimeout_(stallTimeout) {}
    ~SystemInputPipe() override {
        if (pid_ <= 0) return;
        closeQuietly(input_);
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitFor(pid_, status);
    }

    bool write(const void* data, std::size_t size) override {
        if (broken_) return false;
        PipeSignalBlock block;
        const char* bytes = static_cast<const char*>(data);
        Clock::time_point deadline = Clock::now() + stallTimeout_;
        while (size > 0) {
            ssize_t wrote = ::write(input_, bytes, size);
            if (wrote > 0) {
                bytes += wrote;
                size -= static_cast<std::size_t>(wrote);
                deadline = Clock::now() + stallTimeout_;
                continue;
            }
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (Clock::now() >= deadline)
                    return fail("took no input for " + std::to_string(stallTimeout_.count()) + " ms");
                pollfd ready{input_, POLLOUT, 0};
                int polled = ::poll(&ready, 1, std::max(1, millisecondsLeft(deadline)));
                if (polled < 0 && errno != EINTR)
                    return fail(std::string("cannot be waited on: ") + std::strerror(errno));
                continue;
            }
            return fail(wrote < 0 && errno == EPIPE ? std::string("stopped reading its input")
                                                    : std::string("cannot be written to: ") + std::strerror(errno));
        }
        return true;
    }

    bool finish(std::chrono::milliseconds timeout) override {
        if (pid_ <= 0) return false;
        closeQuietly(input_);
        input_ = -1;
        int status = 0;
        const bool inTime = reapUntil(pid_, Clock::now() + timeout, status);
        pid_ = -1;
        if (!inTime) {
            engine::log::warn(kTag, program_ + " did not finish within " + std::to_string(timeout.count()) +
                                        " ms and was stopped");
            return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    bool fail(const std::string& why) {
        engine::log::warn(kTag, program_ + " " + why);
        broken_ = true;
        return false;
    }

    std::string program_;
    pid_t pid_;
    int input_;
    std::chrono::milliseconds stallTimeout_;
    bool broken_ = false;
};

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// As posix_spawnp looks a name up, except that an empty entry of PATH (the working folder) is skipped: a file
// lying in the folder the game was started from is never taken for the program.
bool isOnPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    const std::string path = variable ? variable : "";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        if (end > start && isExecutableFile(path.substr(start, end - start) + "/" + name)) return true;
        start = end + 1;
    }
    return false;
}

class SystemProcessLauncher final : public ProcessLauncher {
public:
    bool canStart(const std::string& program) override {
#ifdef __EMSCRIPTEN__
        (void)program;
        return false; // a page starts no programs
#else
        if (program.empty()) return false;
        return program.find('/') != std::string::npos ? isExecutableFile(program) : isOnPath(program);
#endif
    }

    bool launchDetached(const std::vector<std::string>& arguments) override {
        if (arguments.empty()) return false;
        std::vector<char*> argv = argvOf(arguments); // built before fork: the child only calls exec and _exit
        const int limit = descriptorLimit();

        // The grandchild runs the program; its parent ends at once and is reaped here, so nothing is left to
        // wait for. The grandchild reports a failed exec through a close-on-exec pipe: end of file means it ran.
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            engine::log::error(kTag, std::string("pipe failed: ") + std::strerror(errno));
            return false;
        }
        pid_t child = ::fork();
        if (child < 0) {
            closeQuietly(report[0]);
            closeQuietly(report[1]);
            engine::log::error(kTag, std::string("fork failed: ") + std::strerror(errno));
            return false;
        }
        if (child == 0) {
            ::close(report[0]);
            ::setsid();
            pid_t grandchild = ::fork();
            if (grandchild == 0) {
                int devNull = ::open("/dev/null", O_RDONLY);
                if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
                closeOtherDescriptors(report[1], limit); // the report pipe closes itself on exec
                ::execvp(argv[0], argv.data());
                int error = errno;
                ssize_t ignored = ::write(report[1], &error, sizeof error);
                (void)ignored;
                ::_exit(127);
            }
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        ::close(report[1]);
        int status = 0;
        waitFor(child, status);
        int execError = 0;
        ssize_t got;
        do {
            got = ::read(report[0], &execError, sizeof execError);
        } while (got < 0 && errno == EINTR);
        ::close(report[0]);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            engine::log::error(kTag, "could not start " + arguments[0]);
            return false;
        }
        if (got == static_cast<ssize_t>(sizeof execError)) {
            engine::log::error(kTag, "could not run " + arguments[0] + ": " + std::strerror(execError));
            return false;
        }
        return true;
    }

    std::optional<std::string> runAndRead(const std::vector<std::string>& arguments,
                                          std::chrono::milliseconds timeout) override {
        if (arguments.empty()) return std::nullopt;
        const Clock::time_point deadline = Clock::now() + timeout;
        std::vector<char*> argv = argvOf(arguments);
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) return std::nullopt;

        pid_t pid = 0;
        int error = spawn(argv, -1, output[1], pid);
        ::close(output[1]);
        if (error != 0) {
            ::close(output[0]);
            engine::log::info(kTag, "could not run " + arguments[0] + ": " + std::strerror(error));
            return std::nullopt;
        }
        std::string text;
        bool inTime = readUntil(output[0], deadline, text);
        ::close(output[0]);
        int status = 0;
        inTime = reapUntil(pid, inTime ? deadline : Clock::now(), status) && inTime;
        if (!inTime) {
            engine::log::warn(kTag, arguments[0] + " did not finish within " + std::to_string(timeout.count()) +
                                        " ms and was stopped");
            return std::nullopt;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return text;
    }

    std::unique_ptr<InputPipe> startWithInput(const std::vector<std::string>& arguments,
                                              std::chrono::milliseconds stallTimeout) override {
        if (arguments.empty()) return nullptr;
        std::vector<char*> argv = argvOf(arguments);
        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0) return nullptr;
        // Whole frames at a time go through it: a larger pipe (where allowed) means fewer waits.
        ::fcntl(input[1], F_SETPIPE_SZ, 1 << 20);

        pid_t pid = 0;
        int error = spawn(argv, input[0], -1, pid);
        ::close(input[0]);
        if (error != 0) {
            ::close(input[1]);
            engine::log::info(kTag, "could not run " + arguments[0] + ": " + std::strerror(error));
            return nullptr;
        }
        // Writes wait with poll, so a program that stops taking input cannot hang the game past the stall time.
        ::fcntl(input[1], F_SETFL, ::fcntl(input[1], F_GETFL) | O_NONBLOCK);
        return std::make_unique<SystemInputPipe>(arguments[0], pid, input[1], stallTimeout);
    }
};

ProcessLauncher* chosenLauncher = nullptr;
} // namespace

ProcessLauncher& ProcessLauncher::current() {
    static SystemProcessLauncher systemLauncher;
    return chosenLauncher ? *chosenLauncher : systemLauncher;
}

void ProcessLauncher::use(ProcessLauncher* launcher) { chosenLauncher = launcher; }
