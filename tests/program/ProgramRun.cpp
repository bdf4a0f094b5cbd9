/*
 * Starts a child process with posix_spawn, waits for it and reads back the file that caught its
 * output. Starting and waiting are separate steps, so a caller can act on the process id in
 * between. The run variants chain both and read the file only after the wait, when the child has
 * written everything.
 */
#include "ProgramRun.h"

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

std::string readAll(const std::string& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

pid_t startCommand(std::vector<std::string> argv, const std::vector<std::string>& environment,
                   const std::string& outputFile) {
    std::vector<char*> args, env;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // posix_spawn wants non-const char pointers, hence the copy; env points into it, so it must
    // stay unchanged until the spawn.
    std::vector<std::string> envCopy = environment;
    for (auto& e : envCopy) env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in order, so this follows the open of 1: both streams then share one file
    // offset and don't overwrite each other.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &files, nullptr, args.data(), env.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int waitForExit(pid_t pid) {
    int status = 0;
    // The 0 of a failed start must not reach waitpid, where it means any child in the caller's
    // process group.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by signal 15 gives 128 + 15 = 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Finished runCommand(std::vector<std::string> argv, const std::vector<std::string>& environment,
                    const std::string& outputFile) {
    Finished finished;
    finished.status = waitForExit(startCommand(std::move(argv), environment, outputFile));
    finished.output = readAll(outputFile);
    return finished;
}

namespace {
std::vector<std::string> programCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{LOLLIPOP_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}
} // namespace

pid_t startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& outputFile) {
    return startCommand(programCommand(arguments), environment, outputFile);
}

Finished runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& outputFile) {
    return runCommand(programCommand(arguments), environment, outputFile);
}

std::vector<std::string> userEnvironment(const TemporaryFolder& home) {
    // Tests replace element 1 to change PATH, so the order matters.
    return {"HOME=" + home.path("home"), "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8"};
}
