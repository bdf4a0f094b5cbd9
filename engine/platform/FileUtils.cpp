#include "engine/platform/FileUtils.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sys/random.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {
constexpr const char* kTag = "files";

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// 128 random bits as hex; from the clock, the process and a count where the system gives no random bytes (the
// name is then still unique, and O_EXCL still refuses a file that exists).
std::string unpredictableName() {
    static std::atomic<std::uint64_t> count{0};
    std::uint64_t bits[2] = {};
    if (::getentropy(bits, sizeof bits) != 0) {
        bits[0] = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        bits[1] = (static_cast<std::uint64_t>(::getpid()) << 32) ^ count++;
    }
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(bits[0]),
                  static_cast<unsigned long long>(bits[1]));
    return text;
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

namespace {
// The account's home folder from the system's user database: what HOME would say.
std::string homeOfThisUser() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir[0] == '/' ? found->pw_dir : std::string();
}

// A folder of `name` in the system's temporary folder that only this user can enter: made with mode 0700, or, when
// something else has the name (another user's folder, a link), a fresh one of an unpredictable name.
std::string privateTemporaryFolder(const std::string& name) {
    std::error_code ec;
    std::string base = fs::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    const std::string path = withTrailingSlash(base) + name + "-" + std::to_string(::getuid());
    ::mkdir(path.c_str(), 0700);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 077) == 0)
        return path;
    std::string pattern = withTrailingSlash(base) + name + "-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        log::warn(kTag, path + " is not this user's own folder; the game's pictures go to " + pattern);
        return pattern;
    }
    log::error(kTag, "no private folder for the game's pictures in " + base + ": " + std::strerror(errno));
    return path;
}
} // namespace

std::string FileUtils::getWritablePath() const {
    if (!writablePath_.empty()) return writablePath_;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else if (std::string home = homeOfThisUser(); !home.empty()) base = home + "/.local/share";
    else {
        // No home at all: a folder shared by every user of the machine would let another one read or replace the
        // pictures; this user's own one instead, found once.
        if (fallbackPath_.empty()) fallbackPath_ = withTrailingSlash(privateTemporaryFolder(applicationName_));
        return fallbackPath_;
    }
    std::string path = withTrailingSlash(base) + applicationName_ + "/";
    createDirectories(path);
    return path;
}

void FileUtils::setWritablePath(std::string path) {
    // Kept absolute: names joined to it later must not be taken relative to it a second time.
    std::error_code ec;
    const fs::path absolute = path.empty() ? fs::path() : fs::absolute(path, ec);
    writablePath_ = withTrailingSlash(ec || absolute.empty() ? std::move(path) : absolute.lexically_normal().string());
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

namespace {
std::uint64_t fileChanges = 0;
}

std::uint64_t FileUtils::changeCount() { return fileChanges; }

bool FileUtils::removeFile(const std::string& fullPath) {
    std::error_code ec;
    const bool removed = fs::remove(fullPath, ec);
    if (removed) ++fileChanges;
    return removed;
}

bool FileUtils::createDirectories(const std::string& fullPath, int* why) {
    std::error_code ec;
    fs::create_directories(fullPath, ec);
    if (directoryExistsAt(fullPath)) return true;
    // No error but no folder: something that is not a folder holds the name.
    if (why) *why = ec ? ec.value() : ENOTDIR;
    return false;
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

namespace {
// "NAME.tmp-" followed by the 32 hexadecimal digits of unpredictableName().
bool isLeftoverTemporaryName(const std::string& name) {
    constexpr std::string_view kMark = ".tmp-";
    constexpr std::size_t kDigits = 32;
    if (name.size() <= kMark.size() + kDigits) return false;
    const std::size_t mark = name.size() - kDigits - kMark.size();
    if (name.compare(mark, kMark.size(), kMark) != 0) return false;
    return std::all_of(name.end() - kDigits, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
} // namespace

bool FileUtils::folderLiesInside(const std::string& folder, const std::string& root) {
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return false;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    const auto [rootEnd, at] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return rootEnd == realRoot.end();
}

int FileUtils::removeLeftoverTemporaryFiles(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Regular files only: a link or folder of that name is not one of ours.
        if (!isLeftoverTemporaryName(name) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        if (fs::remove(it->path(), ec)) ++removed;
        else log::warn(kTag, "cannot remove the leftover " + it->path().string() + ": " + ec.message());
    }
    if (removed > 0)
        log::info(kTag, "removed " + std::to_string(removed) + " leftover temporary file" + (removed == 1 ? "" : "s") +
                            " in " + folder);
    return removed;
}

namespace {
// Writes `data` to a new temporary file of an unpredictable name beside `fullPath` and syncs it to the disk; its
// name, or "" after a logged failure (nothing left behind) with `why` set to the failed step's errno value.
std::string writeTemporaryBeside(const std::string& fullPath, const void* data, std::size_t size, int& why) {
    fs::path target(fullPath);
    if (target.has_parent_path()) FileUtils::createDirectories(target.parent_path().string());
    // A fresh name no one can guess, made by this call alone (O_EXCL): no other writer, and no link planted in
    // advance, can be written through.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = fullPath + ".tmp-" + unpredictableName();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = errno;
        log::error(kTag, "cannot write " + fullPath + ": " + std::strerror(why));
        return {};
    }
    auto fail = [&](const char* step) {
        const int error = errno;
        why = error;
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        log::error(kTag, std::string(step) + " " + temporary + " for " + fullPath + ": " + std::strerror(error));
        return std::string();
    };
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = EIO;
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(wrote);
    }
    // On the disk before it takes the real name: a power cut leaves the old file or the new one, never a torn one.
    if (::fsync(fd) != 0) return fail("cannot sync");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close");
    return temporary;
}
} // namespace

bool FileUtils::writeFile(const std::string& fullPath, const void* data, std::size_t size) {
    int why = 0;
    const std::string temporary = writeTemporaryBeside(fullPath, data, size, why);
    if (temporary.empty()) return false;
    if (::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        log::error(kTag, "cannot rename " + temporary + " for " + fullPath + ": " + std::strerror(error));
        return false;
    }
    ++fileChanges;
    return true;
}

FileUtils::NewFile FileUtils::writeNewFile(const std::string& fullPath, const void* data, std::size_t size,
                                           int* why) {
    if (fileExistsAt(fullPath)) return NewFile::Taken;
    int failed = 0;
    const std::string temporary = writeTemporaryBeside(fullPath, data, size, failed);
    if (temporary.empty()) {
        if (why) *why = failed;
        return NewFile::Failed;
    }
    // link() refuses a name that exists, where rename() would replace it.
    int linked = ::link(temporary.c_str(), fullPath.c_str());
    int error = errno;
    if (linked != 0 && error != EEXIST && !fileExistsAt(fullPath)) {
        // A file system without hard links (the browser's in-memory one, where one game runs at a time): the
        // name was free a moment ago.
        linked = ::rename(temporary.c_str(), fullPath.c_str());
        error = errno;
    }
    ::unlink(temporary.c_str());
    if (linked == 0) {
        ++fileChanges;
        return NewFile::Written;
    }
    if (error == EEXIST) return NewFile::Taken;
    log::error(kTag, "cannot place " + fullPath + ": " + std::strerror(error));
    if (why) *why = error;
    return NewFile::Failed;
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
