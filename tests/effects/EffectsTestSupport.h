/*
 * Scope-bound helpers for tests: the constructor changes the resource lookup, the disk or the log
 * sink, and the destructor cleans up, so a test that returns early from a failed assertion still
 * leaves nothing behind. Copies are forbidden because a copy's destructor would run the same
 * clean-up again. The lookup settings and the log sink are shared by the whole process, so objects
 * that change them must not overlap carelessly.
 */
#pragma once
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace effectstest {

constexpr const char* kRoundedFont = "fonts/Comfortaa-Bold.ttf";
constexpr const char* kFallbackFont = "fonts/MTLmr3m.ttf";

// Points FileUtils at the packaged resources ("studio/") plus this suite's data folder, and puts them back after.
class ResourcePaths {
public:
    ResourcePaths() {
        auto& files = engine::FileUtils::getInstance();
        // Both settings are read before either is overwritten; the destructor has no other source
        // to restore from.
        root_ = files.getResourceRoot();
        paths_ = files.getSearchPaths();
        files.setResourceRoot(LOLLIPOP_SOURCE_DIR);
        files.setSearchPaths({"Resources/studio/", "tests/data/effects/"});
    }
    ~ResourcePaths() {
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(root_);
        files.setSearchPaths(paths_);
    }
    ResourcePaths(const ResourcePaths&) = delete;
    ResourcePaths& operator=(const ResourcePaths&) = delete;

private:
    std::string root_;
    std::vector<std::string> paths_;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        // Process id and counter keep names apart between parallel runs and within one: process
        // 4711 gets effects-test-4711-0, then effects-test-4711-1.
        path_ = std::filesystem::temp_directory_path() /
                ("effects-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string root() const { return path_.string() + "/"; }
    std::string write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(full, std::ios::binary) << bytes;
        return full.string();
    }
    // Lists direct children only, in no defined order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        engine::log::setSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
            lines_.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    // Drops the lambda that holds this before lines_ goes away. An earlier sink is not put back,
    // so captures do not nest.
    ~LogCapture() { engine::log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& part) const {
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

} // namespace effectstest
