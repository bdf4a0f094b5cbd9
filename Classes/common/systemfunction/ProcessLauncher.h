#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Runs desktop helper programs (xdg-open, xdg-email, xdg-user-dir, ffmpeg) straight from an argument list: no shell
// ever sees the arguments, so an address or a mail subject cannot become a command. The program is found on PATH and
// gets only standard input (/dev/null), output and error: no other descriptor of the game reaches it.
// Tests put a recorder in place with `use` to check the exact argument lists.

// A program that reads what the game writes into its standard input (the video encoder fed frame by frame).
class InputPipe {
public:
    // A program whose input was not finished is killed and reaped.
    virtual ~InputPipe() = default;
    // Writes every byte, waiting while the program is busy. False, with a log line, when the program stopped taking
    // input (it ended, or took nothing for the stall time given at its start); every later write is false too.
    // A program that ended never kills the game with a broken-pipe signal.
    virtual bool write(const void* data, std::size_t size) = 0;
    // Ends its input and waits for it to end; killed (with a log line) when it runs past `timeout`. True when it
    // ended by itself with status 0.
    virtual bool finish(std::chrono::milliseconds timeout) = 0;
};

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
    // Starts it with a pipe on its standard input, its standard output thrown away (/dev/null) and its errors on the
    // game's standard error. A write that makes no progress for `stallTimeout` fails. Null when it could not start.
    virtual std::unique_ptr<InputPipe> startWithInput(const std::vector<std::string>& arguments,
                                                      std::chrono::milliseconds stallTimeout) = 0;

    // Whether `program` could be started: a name is looked for in the folders of PATH (never through a shell), a
    // path is taken as it is; either way it must be an executable file.
    virtual bool canStart(const std::string& program) = 0;

    static ProcessLauncher& current();
    // `launcher` runs every program from now on (not owned); null returns to the real one.
    static void use(ProcessLauncher* launcher);
};
