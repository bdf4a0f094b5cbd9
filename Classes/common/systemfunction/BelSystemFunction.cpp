/*
 * Hands most platform calls to whichever SystemPlatform is current at the moment of the call, and
 * builds picture saving on top of them. A save gets the picture folder from the platform, checks
 * the folder name and the image, makes the album folder, encodes, then writes under a free name.
 * Failures end in an AlbumSave value passed to the callback, with errno values translated by
 * albumSaveFor. Nothing is kept between calls, and the callback runs before saveToAlbum returns.
 */
#include "systemfunction/BelSystemFunction.h"

#include "systemfunction/SystemPlatform.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {
constexpr const char* kTag = "album";
constexpr const char* kAlbumExtension = ".jpg";

// Wall-clock time, so names follow the date; the clock can be set back, which is one way a name
// can already be taken.
std::int64_t millisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The album folder name stays inside the picture folder.
bool isPlainFolderName(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/') return false;
    // Whole path parts are compared: "a/../b" is refused while "a..b" passes. An empty name passes
    // too and means the picture folder itself.
    for (const auto& part : std::filesystem::path(folder))
        if (part == "..") return false;
    return true;
}

// Writes the picture as "<folder>/<milliseconds>.jpg", moved on by a millisecond while that name is taken, without
// ever replacing a file another writer placed meanwhile; the path written, or "" after a logged failure with `why`
// set to its errno value (0 when no name was free). (Written as a 64-bit number: a "%ld" of the time would wrap
// where long has 32 bits.)
std::string writeUnderFreeAlbumName(const std::vector<std::uint8_t>& jpeg, const std::string& folder, int& why) {
    std::int64_t stamp = millisecondsNow();
    // Covers a little under one second of names: if 1700000000123 is taken, 1700000000124 is next,
    // up to 1700000001122. The bound keeps a crowded folder from holding the caller forever.
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string path = folder + "/" + std::to_string(stamp++) + kAlbumExtension;
        // The write itself reports a taken name; a separate existence check before it would leave
        // a gap for another writer. Only a taken name is retried, since another name would not
        // cure a real failure.
        switch (engine::FileUtils::writeNewFile(path, jpeg.data(), jpeg.size(), &why)) {
        case engine::FileUtils::NewFile::Written: return path;
        case engine::FileUtils::NewFile::Taken: continue;
        case engine::FileUtils::NewFile::Failed: return {};
        }
    }
    engine::log::error(kTag, "no free picture name in " + folder);
    return {};
}
} // namespace

void BelSystemFunction::cacheMoreGame() { SystemPlatform::current().cacheMoreGame(); }

void BelSystemFunction::showMoreGame() { SystemPlatform::current().showMoreGame(); }

bool BelSystemFunction::canSendEmail() { return SystemPlatform::current().canSendEmail(); }

std::string BelSystemFunction::savedToAlbumText() { return SystemPlatform::current().savedToAlbumText(); }

int BelSystemFunction::listAssetFiles(const std::string& dir) { return SystemPlatform::current().listAssetFiles(dir); }

std::string BelSystemFunction::getSDCardPath() { return SystemPlatform::current().getSDCardPath(); }

void BelSystemFunction::refreshDCIM(const std::string& path) { SystemPlatform::current().refreshDCIM(path); }

void BelSystemFunction::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                            const std::string& file) {
    SystemPlatform::current().sendEmailAndFilePic(subject, body, file);
}

void BelSystemFunction::openUrl(const std::string& url) { SystemPlatform::current().openUrl(url); }

AlbumSave BelSystemFunction::albumSaveFor(int errorNumber) {
    // For example, ENOSPC from a write becomes NoSpace. Values without a case of their own, 0
    // included, become Failed.
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return AlbumSave::NoSpace;
    case ENOENT:
    case ENOTDIR:
    case EEXIST: return AlbumSave::NoFolder;
    case EACCES:
    case EPERM:
    case EROFS: return AlbumSave::NoPermission;
    default: return AlbumSave::Failed;
    }
}

void BelSystemFunction::saveToAlbum(engine::Image* image, std::function<void(bool success)> done,
                                    const std::string& folder) {
    // The lambda holds `done` by reference, which works because the other overload calls it before
    // returning. If saving ever became asynchronous, `done` would have to be captured by value.
    saveToAlbum(image, std::function<void(AlbumSave)>([&done](AlbumSave result) {
                    if (done) done(result == AlbumSave::Saved);
                }),
                folder);
}

void BelSystemFunction::saveToAlbum(engine::Image* image, std::function<void(AlbumSave result)> done,
                                    const std::string& folder) {
    auto answer = [&done](AlbumSave result) {
        if (done) done(result);
    };
    // The folder, name and image checks come before anything touches the disk, so a refused save
    // leaves no empty album folder behind.
    const std::string pictures = getSDCardPath();
    if (pictures.empty()) {
        engine::log::error(kTag, "no public picture folder; the picture was not saved");
        return answer(AlbumSave::NoFolder);
    }
    if (!isPlainFolderName(folder)) {
        engine::log::error(kTag, "album folder outside the picture folder refused: " + folder);
        return answer(AlbumSave::Failed);
    }
    if (!image || image->isEmpty()) {
        engine::log::error(kTag, "no picture to save");
        return answer(AlbumSave::Failed);
    }
    const std::string albumFolder = pictures + "/" + folder;
    int why = 0;
    if (!engine::FileUtils::createDirectories(albumFolder, &why)) {
        engine::log::error(kTag, "could not make the folder " + albumFolder + ": " + std::strerror(why));
        return answer(albumSaveFor(why));
    }
    // Encoding waits until the folder exists, so no work is spent on a picture that has nowhere to
    // go.
    const std::vector<std::uint8_t> jpeg = image->encodeForFile(kAlbumExtension); // JPEG, from the name: RGB
    // An empty encoding skips the write and gives an empty path, so both failures share the branch
    // below.
    const std::string path = jpeg.empty() ? std::string() : writeUnderFreeAlbumName(jpeg, albumFolder, why);
    if (path.empty()) {
        engine::log::error(kTag, "could not write the picture into " + albumFolder);
        return answer(albumSaveFor(why));
    }
    // The callback runs first, so the player's answer does not wait for the gallery; the file is
    // already written by then.
    answer(AlbumSave::Saved);
    refreshDCIM(path);
}
