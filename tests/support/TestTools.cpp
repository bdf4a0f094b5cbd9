/*
 * Gives a test a folder of its own on disk and a record of what was logged, each tied to the
 * lifetime of an object. A TemporaryFolder makes its folder when built and removes it when
 * destroyed; a LogCapture routes log lines into its own list until it ends. File problems in
 * making the folder or writing to it are reported as test failures rather than thrown.
 */
#include "TestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(std::string_view label) {
    // The process id keeps test processes that run at the same time apart; the counter keeps one process's folders
    // apart. A folder left by an earlier process with the same id is skipped, so every test starts empty.
    static std::atomic<int> counter{0};
    const std::string prefix = "lollipop-" + std::string(label) + "-" + std::to_string(::getpid()) + "-";
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / (prefix + std::to_string(counter++));
        // An existing folder makes this return false, so the loop goes on to the next number;
        // other errors are retried as well and reported after the last attempt.
        if (fs::create_directory(candidate, ec)) {
            root_ = candidate.string() + "/";
            return;
        }
    }
    ADD_FAILURE() << "could not make a temporary folder under " << base << ": " << ec.message();
}

TemporaryFolder::~TemporaryFolder() {
    // An empty root means the constructor made no folder, so there is nothing to remove.
    if (root_.empty()) return;
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string TemporaryFolder::write(std::string_view relative, std::string_view bytes) const {
    const fs::path full = path(relative);
    std::error_code ec;
    // The error code is not looked at here: without the parent folder the stream cannot open, and
    // the check after the write reports it.
    fs::create_directories(full.parent_path(), ec);
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "could not write " << full;
    return full.string();
}

std::vector<std::string> TemporaryFolder::entries() const {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the walk and leaves the names found so far.
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified, so sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

LogCapture::LogCapture(engine::LogLevel minimum) {
    // The sink keeps a pointer to this object, so the destructor has to replace it before lines_
    // goes away. Tag and message arrive as views and are copied to outlive the call.
    engine::log::setSink([this, minimum](engine::LogLevel level, std::string_view tag, std::string_view message) {
        if (level >= minimum) lines_.push_back({level, std::string(tag), std::string(message)});
    });
}

LogCapture::~LogCapture() { engine::log::setSink({}); }

bool LogCapture::contains(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [part](const Line& line) { return line.text().find(part) != std::string::npos; });
}

std::size_t LogCapture::count(engine::LogLevel atLeast, std::string_view tag) const {
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.level >= atLeast && (tag.empty() || line.tag == tag);
    }));
}

std::vector<std::string> LogCapture::errors(std::string_view tag) const {
    std::vector<std::string> found;
    for (const Line& line : lines_)
        if (line.level == engine::LogLevel::Error && (tag.empty() || line.tag == tag)) found.push_back(line.message);
    return found;
}

std::string LogCapture::text() const {
    std::string all;
    for (const Line& line : lines_) all += line.text() + "\n";
    return all;
}
