#include "engine/platform/FileUtils.h"
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {
constexpr const char* kTag = "files";

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}
} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceRoot(std::string root) { resourceRoot_ = withTrailingSlash(std::move(root)); }

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& p : paths) searchPaths_.push_back(p.empty() ? p : withTrailingSlash(std::move(p)));
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    if (name.empty()) return {};
    std::string n(name);
    std::error_code ec;
    if (n.front() == '/') return fs::exists(n, ec) ? n : std::string{};
    for (const auto& searchPath : searchPaths_) {
        // An absolute search path (the writable folder, say) is used as it is.
        const std::string& base = !searchPath.empty() && searchPath.front() == '/' ? searchPath : resourceRoot_ + searchPath;
        std::string candidate = base + n;
        if (fs::exists(candidate, ec)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(std::string_view name) const {
    std::string full = fullPathForFilename(name);
    return !full.empty() && fileExistsAt(full);
}

bool FileUtils::isDirectoryExist(std::string_view name) const {
    std::string full = fullPathForFilename(name);
    return !full.empty() && directoryExistsAt(full);
}

std::string FileUtils::getWritablePath() const {
    if (!writablePath_.empty()) return writablePath_;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else {
        std::error_code ec;
        base = fs::temp_directory_path(ec).string();
        if (ec || base.empty()) base = "/tmp";
    }
    std::string path = withTrailingSlash(base) + applicationName_ + "/";
    createDirectories(path);
    return path;
}

void FileUtils::setWritablePath(std::string path) {
    writablePath_ = withTrailingSlash(std::move(path));
    createDirectories(writablePath_);
}

bool FileUtils::fileExistsAt(const std::string& fullPath) {
    std::error_code ec;
    return fs::is_regular_file(fullPath, ec);
}

bool FileUtils::directoryExistsAt(const std::string& fullPath) {
    std::error_code ec;
    return fs::is_directory(fullPath, ec);
}

bool FileUtils::removeFile(const std::string& fullPath) {
    std::error_code ec;
    return fs::remove(fullPath, ec);
}

bool FileUtils::createDirectories(const std::string& fullPath) {
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    return directoryExistsAt(fullPath);
}

std::vector<std::string> FileUtils::listDirectory(const std::string& fullPath) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fullPath, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& fullPath) {
    // A folder opens like a file on some systems and reads as empty; it is not a file.
    if (!fileExistsAt(fullPath)) return std::nullopt;
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // One read of the whole size: byte-by-byte iteration costs a quarter second for a font in a debug build.
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
    return data;
}

std::optional<std::string> FileUtils::readText(const std::string& fullPath) {
    auto bytes = readFile(fullPath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool FileUtils::writeFile(const std::string& fullPath, const void* data, std::size_t size) {
    fs::path target(fullPath);
    if (target.has_parent_path()) createDirectories(target.parent_path().string());
    std::string temporary = fullPath + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            log::error(kTag, "cannot write " + temporary);
            return false;
        }
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.flush();
        if (!out) {
            log::error(kTag, "write failed for " + temporary);
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        log::error(kTag, "cannot rename " + temporary + " to " + fullPath + ": " + ec.message());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readResource(std::string_view name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        log::warn(kTag, "resource not found: " + std::string(name));
        return std::nullopt;
    }
    return readFile(full);
}

} // namespace engine
