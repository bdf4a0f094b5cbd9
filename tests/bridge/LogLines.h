/*
 * Keeps a copy of each log line by installing itself as the log sink for its lifetime, so that
 * tests can search the lines afterwards.
 */
#pragma once
#include "engine/base/Log.h"

#include <string>
#include <vector>

// Collects the log lines written while it is alive, as "tag: message".
class LogLines {
public:
    struct Line {
        engine::LogLevel level;
        std::string tag;
        std::string message;
    };
    LogLines() {
        // The sink holds `this`, which is why copying is forbidden. The text arrives as views, so
        // it is copied into strings that outlast the call.
        engine::log::setSink([this](engine::LogLevel level, std::string_view tag, std::string_view message) {
            lines_.push_back({level, std::string(tag), std::string(message)});
        });
    }
    // This leaves an empty sink and does not bring back an earlier one, so two of these should not
    // overlap.
    ~LogLines() { engine::log::setSink({}); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // The messages of the error lines under `tag`, in order.
    std::vector<std::string> errors(const std::string& tag) const {
        std::vector<std::string> found;
        for (const auto& line : lines_)
            if (line.level == engine::LogLevel::Error && line.tag == tag) found.push_back(line.message);
        return found;
    }
    bool contains(const std::string& part) const {
        // Tag and message are joined before the search, so a part may span both, as in "tag:
        // mess".
        for (const auto& line : lines_)
            if ((line.tag + ": " + line.message).find(part) != std::string::npos) return true;
        return false;
    }
    std::size_t size() const { return lines_.size(); }
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};
