/*
 * Answers the platform calls by starting helper programs, counting files on disk, or only logging.
 * The picture folder is the shared state: setPicturesFolder overrides it, getSDCardPath settles it
 * and savedToAlbumText names it to the player. Mail and web addresses are checked first and then
 * handed to programs that run on their own, so success there means the program started, not that a
 * mail was sent or a page shown.
 */
#include "systemfunction/DesktopSystemPlatform.h"

#include "systemfunction/PackagedFolder.h"
#include "systemfunction/PicturesFolderAnswer.h"
#include "systemfunction/ProcessLauncher.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "platform";

// A lone "/" is kept, so the root folder never turns into an empty path: "/a//" gives "/a".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// `prefix` must be in lower case, as only the letters of `text` are lowered. The ASCII range is
// handled by hand, so the locale has no influence.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

DesktopSystemPlatform& DesktopSystemPlatform::getInstance() {
    static DesktopSystemPlatform instance;
    return instance;
}

void DesktopSystemPlatform::cacheMoreGame() { engine::log::debug(kTag, "no more-games page on the desktop"); }

void DesktopSystemPlatform::showMoreGame() { engine::log::info(kTag, "no more-games page on the desktop"); }

int DesktopSystemPlatform::listAssetFiles(const std::string& dir) { return countPackagedFiles(dir); }

std::string DesktopSystemPlatform::getSDCardPath() {
    if (!picturesFolder_.empty()) return picturesFolder_;
    // Read anew on each call and not stored, so it also wins over a folder found earlier.
    if (const char* fromEnvironment = std::getenv(kPicturesFolderVariable); fromEnvironment && *fromEnvironment)
        return withoutTrailingSlashes(fromEnvironment);
    // An empty string inside the optional means the search ran and found nothing. That answer is
    // kept too, so the helper program, which may take seconds, is not started again for each call.
    if (!foundFolder_) foundFolder_ = findPicturesFolder();
    return *foundFolder_;
}

std::string DesktopSystemPlatform::findPicturesFolder() const {
    const char* homeVariable = std::getenv("HOME");
    // Trimmed because the helper's answer is trimmed before being compared with it: a HOME of
    // "/home/me/" must still match "/home/me".
    const std::string home = homeVariable ? withoutTrailingSlashes(homeVariable) : std::string();
    // A shell script that answers at once; a hung one must not freeze the game.
    if (auto answer = ProcessLauncher::current().runAndRead({"xdg-user-dir", "PICTURES"}, std::chrono::seconds(5)))
        if (auto folder = picturesFolderFromAnswer(*answer, home)) return *folder;
    if (home.empty()) {
        engine::log::error(kTag, "no pictures folder: HOME is not set");
        return {};
    }
    return home + "/Pictures";
}

void DesktopSystemPlatform::setPicturesFolder(const std::string& folder) {
    picturesFolder_ = withoutTrailingSlashes(folder);
    // Dropping the found folder makes a later call search again once the override is cleared with
    // an empty name.
    foundFolder_.reset();
}

void DesktopSystemPlatform::refreshDCIM(const std::string& path) {
    engine::log::debug(kTag, "no gallery to refresh for " + path);
}

bool DesktopSystemPlatform::canSendEmail() { return ProcessLauncher::current().canStart(kMailProgram); }

// "Pictures folder" for ~/Pictures; a folder chosen on the command line is named as it is called.
std::string DesktopSystemPlatform::savedToAlbumText() {
    // Relies on trailing slashes being gone, as the last part of "/home/me/Pictures/" would be
    // empty. The root or a missing folder does give an empty part, and "Pictures" stands in for
    // it.
    const std::string folder = fs::path(getSDCardPath()).filename().string();
    return "Image was saved to your " + (folder.empty() ? std::string("Pictures") : folder) + " folder!";
}

void DesktopSystemPlatform::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                                const std::string& file) {
    if (!canSendEmail()) {
        engine::log::warn(kTag, std::string("no mail program on this computer (") + kMailProgram + " is not on PATH)");
        return;
    }
    // Each text is an argument of its own, so spaces, quotes and line breaks in the subject or
    // body need no escaping.
    std::vector<std::string> arguments{kMailProgram, "--subject", subject, "--body", body};
    if (!file.empty()) {
        arguments.push_back("--attach");
        arguments.push_back(file);
    }
    if (!ProcessLauncher::current().launchDetached(arguments))
        engine::log::error(kTag, "could not open the mail composer");
}

bool DesktopSystemPlatform::isWebAddress(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://"})
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

void DesktopSystemPlatform::openUrl(const std::string& url) {
    // Checked before the launch because xdg-open also opens local files and other schemes.
    if (!isWebAddress(url)) {
        engine::log::warn(kTag, "not opened, only http and https addresses are: \"" + url + "\"");
        return;
    }
    if (!ProcessLauncher::current().launchDetached({"xdg-open", url}))
        engine::log::error(kTag, "could not open " + url);
}
