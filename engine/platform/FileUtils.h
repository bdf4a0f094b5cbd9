#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Finds resources through an ordered list of search paths below a resource root, and owns the writable folder.
// Relative names are looked up in each search path in turn; absolute paths are used as they are.
class FileUtils {
public:
    static FileUtils& getInstance();

    // The folder the search paths are relative to (the packaged resource folder).
    void setResourceRoot(std::string root);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an existing file or folder, or "" when no search path holds it.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const;       // name resolved through the search paths
    bool isDirectoryExist(std::string_view name) const;

    // Desktop: $XDG_DATA_HOME/<app>/ (or ~/.local/share/<app>/, the home from the user database when HOME is
    // unset, or else a folder in the temporary folder that only this user can enter); overridable. Always ends
    // with '/'; a relative folder given is made absolute (from the current folder) when it is set.
    std::string getWritablePath() const;
    void setWritablePath(std::string path);
    void setApplicationName(std::string name) { applicationName_ = std::move(name); }

    // Plain file system operations on full paths.
    static bool fileExistsAt(const std::string& fullPath);
    static bool directoryExistsAt(const std::string& fullPath);
    static bool removeFile(const std::string& fullPath);
    // On failure `why`, when given, gets the errno value of the step that failed.
    static bool createDirectories(const std::string& fullPath, int* why = nullptr);
    // Names of the entries of a folder (no "." and ".."), sorted; empty when it cannot be read.
    static std::vector<std::string> listDirectory(const std::string& fullPath);
    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& fullPath);
    static std::optional<std::string> readText(const std::string& fullPath);
    // Writes to a new temporary file of an unpredictable name beside the target, syncs it to the disk and renames
    // it into place, so a failed write (or a power cut) never leaves a half-written file under the real name. On any
    // failure the temporary file is removed, the old file is kept, and a log line says which step failed.
    static bool writeFile(const std::string& fullPath, const void* data, std::size_t size);
    static bool writeText(const std::string& fullPath, std::string_view text) {
        return writeFile(fullPath, text.data(), text.size());
    }
    // writeFile for a name that must not be taken: the whole file is placed under `fullPath` only when nothing of
    // that name exists, at that moment (a hard link of the temporary file), so two writers never replace each
    // other's file. Taken: the name was taken, nothing was written; the caller picks another name.
    enum class NewFile { Written, Taken, Failed };
    // Failed: `why`, when given, gets the errno value of the step that failed (ENOSPC for a full disk, ...).
    static NewFile writeNewFile(const std::string& fullPath, const void* data, std::size_t size, int* why = nullptr);

    // Whether the folder `folder`, its links followed, lies inside `root` (also with links followed): a folder that
    // a link leads elsewhere is not.
    static bool folderLiesInside(const std::string& folder, const std::string& root);

    // Removes the temporary files writeFile leaves when the program is killed between writing and renaming
    // ("NAME.tmp-" and 32 hexadecimal digits) directly inside `folder`, and nothing else; says how many went.
    static int removeLeftoverTemporaryFiles(const std::string& folder);

    // How many files writeFile has written and removeFile removed since the program started: the browser build
    // copies its writable folder to the page's lasting storage when this changes.
    static std::uint64_t changeCount();

    // Reads a resource by name through the search paths.
    std::optional<std::vector<std::uint8_t>> readResource(std::string_view name) const;

private:
    FileUtils() = default;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_{""};
    std::string writablePath_;
    mutable std::string fallbackPath_; // without a home: a private folder, made once
    std::string applicationName_ = "lollipop";
};

} // namespace engine
