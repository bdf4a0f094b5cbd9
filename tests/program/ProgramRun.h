#pragma once
// Running the game program (or another command) as a user would, for the program-level tests.
#include "TestTools.h"

#include <string>
#include <vector>

#include <sys/types.h>

struct Finished {
    int status = -1;
    std::string output; // standard output and error together
};

std::string readAll(const std::string& path);

// Starts `argv` with exactly `environment` (no variable of this process leaks in), its input empty and its output
// and error into `outputFile`, without waiting: its process id, or 0 when it could not start.
pid_t startCommand(std::vector<std::string> argv, const std::vector<std::string>& environment,
                   const std::string& outputFile);
// Waits for a started command to end: its exit status, or 128 + the signal that ended it.
int waitForExit(pid_t pid);
// Runs `argv` as startCommand starts it and waits for it.
Finished runCommand(std::vector<std::string> argv, const std::vector<std::string>& environment,
                    const std::string& outputFile);

// The game program, started or run with exactly `environment`.
pid_t startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& outputFile);
Finished runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& outputFile);

// What a desktop session without a display has: a home, a search path, a language. No DISPLAY, no sound driver
// choice, no test switches.
std::vector<std::string> userEnvironment(const TemporaryFolder& home);
