#pragma once
#include "engine/base/Log.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace audiotest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("audio-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Root of the folder, ending with '/'.
    std::string root() const { return path_.string() + "/"; }

    // Writes a file below the folder (making its parent folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full.string();
    }

private:
    std::filesystem::path path_;
};

// Collects log lines while alive.
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    LogCapture() {
        engine::log::setSink([this](engine::LogLevel level, std::string_view tag, std::string_view message) {
            lines_.push_back({level, std::string(tag) + ": " + std::string(message)});
        });
    }
    ~LogCapture() { engine::log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& part) const {
        for (const auto& line : lines_)
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const auto& line : lines_)
            if (line.level == engine::LogLevel::Error) found.push_back(line.text);
        return found;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

} // namespace audiotest
