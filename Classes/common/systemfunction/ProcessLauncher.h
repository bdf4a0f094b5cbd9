#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Runs desktop helper programs (xdg-open, xdg-email, xdg-user-dir, ffmpeg) straight from an argument list: no shell
// ever sees the arguments, so an address or a mail subject cannot become a command. The program is found on PATH and
// gets only standard input (/dev/null), output and error: no other descriptor of the game reaches it.
// Tests put a recorder in place with `use` to check the exact argument lists.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts arguments[0] with the whole list as its argv and does not wait for it to end (it is not left as a
    // zombie either). False when it could not be started.
    virtual bool launchDetached(const std::vector<std::string>& arguments) = 0;
    // Runs it to its end and returns what it wrote to standard output; nullopt when it could not be started, did
    // not end with status 0, or ran longer than `timeout` (it is then killed, with a log line).
    virtual std::optional<std::string> runAndRead(const std::vector<std::string>& arguments,
                                                  std::chrono::milliseconds timeout) = 0;

    static ProcessLauncher& current();
    // `launcher` runs every program from now on (not owned); null returns to the real one.
    static void use(ProcessLauncher* launcher);
};
