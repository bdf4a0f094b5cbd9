#pragma once
// Helpers every test folder shares: a temporary folder of the test's own and a capture of the log.
#include "engine/base/Log.h"
#include "engine/base/Precondition.h"

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    // `label` goes into the folder's name, to tell whose folder it is if one is ever left behind.
    explicit TemporaryFolder(std::string_view label = "test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder's full path, ending with '/'.
    const std::string& root() const { return root_; }
    // The full path of `relative` below the folder; nothing is made.
    std::string path(std::string_view relative) const { return root_ + std::string(relative); }
    // Writes `bytes` to `relative` below the folder (making its parent folders) and returns the file's full path.
    std::string write(std::string_view relative, std::string_view bytes) const;
    // The names directly inside the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string root_;
};

// Collects the log lines written while it is alive, then puts the standard sink back.
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string tag;
        std::string message;
        // "tag: message", as the standard sink writes it.
        std::string text() const { return tag + ": " + message; }
    };

    // Keeps the lines of `minimum` level and above.
    explicit LogCapture(engine::LogLevel minimum = engine::LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Whether some line's "tag: message" holds `part`.
    bool contains(std::string_view part) const;
    // The lines of level `atLeast` and above, under `tag` when one is given.
    std::size_t count(engine::LogLevel atLeast, std::string_view tag = {}) const;
    // The messages of the error lines, under `tag` when one is given, in order.
    std::vector<std::string> errors(std::string_view tag = {}) const;
    // All lines as "tag: message", one a line, for failure messages.
    std::string text() const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

// Sets an environment variable for the life of the object and puts the old value back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};


// Switches the checked preconditions to `mode` (Warn: the release build's path) and puts the build's own mode back.
class PreconditionModeScope {
public:
    explicit PreconditionModeScope(engine::precondition::Mode mode) : old_(engine::precondition::mode()) {
        engine::precondition::setMode(mode);
    }
    ~PreconditionModeScope() { engine::precondition::setMode(old_); }
    PreconditionModeScope(const PreconditionModeScope&) = delete;
    PreconditionModeScope& operator=(const PreconditionModeScope&) = delete;

private:
    engine::precondition::Mode old_;
};

// The message a test build stops with when `condition` is broken in `file` (a regular expression for EXPECT_DEATH).
inline std::string brokenPrecondition(const std::string& file, const std::string& condition) {
    std::string escaped;
    for (char c : condition) {
        if (std::string_view("()[]{}.*+?^$|\\").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return file + ":[0-9]+: precondition broken: " + escaped;
}
