#include "systemfunction/ProcessLauncher.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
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

pid_t waitFor(pid_t pid, int& status) {
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

class SystemProcessLauncher final : public ProcessLauncher {
public:
    bool launchDetached(const std::vector<std::string>& arguments) override {
        if (arguments.empty()) return false;
        std::vector<char*> argv = argvOf(arguments); // built before fork: the child only calls exec and _exit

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

    std::optional<std::string> runAndRead(const std::vector<std::string>& arguments) override {
        if (arguments.empty()) return std::nullopt;
        std::vector<char*> argv = argvOf(arguments);
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) return std::nullopt;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        pid_t pid = 0;
        int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        if (error != 0) {
            ::close(output[0]);
            engine::log::info(kTag, "could not run " + arguments[0] + ": " + std::strerror(error));
            return std::nullopt;
        }
        std::string text;
        char buffer[4096];
        for (;;) {
            ssize_t got = ::read(output[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(output[0]);
        int status = 0;
        if (waitFor(pid, status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return text;
    }
};

ProcessLauncher* chosenLauncher = nullptr;
} // namespace

ProcessLauncher& ProcessLauncher::current() {
    static SystemProcessLauncher systemLauncher;
    return chosenLauncher ? *chosenLauncher : systemLauncher;
}

void ProcessLauncher::use(ProcessLauncher* launcher) { chosenLauncher = launcher; }
