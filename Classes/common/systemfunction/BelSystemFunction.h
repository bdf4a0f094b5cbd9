#pragma once
#include <functional>
#include <string>

namespace engine {
class Image;
}

// How a picture kept in the album fared: saved, or why not, as far as the player can do something about it.
enum class AlbumSave { Saved, NoSpace, NoFolder, NoPermission, Failed };

// The game's road to the platform. Stateless: every screen owns one. Each call goes to `SystemPlatform::current()`
// (the native-interface bridge on Android, the desktop's answers on the desktop; see SystemPlatform.h).
class BelSystemFunction {
public:
    void cacheMoreGame();
    void showMoreGame();
    // Files in a packaged folder, 0 if none.
    int listAssetFiles(const std::string& dir);
    // The public picture folder, without a trailing "/" (empty when there is none).
    std::string getSDCardPath();
    void refreshDCIM(const std::string& path);
    // A mail with the picture `file` attached.
    void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& file);
    // Opens the address in the browser.
    void openUrl(const std::string& url);
    // Whether a mail can be composed here (the desktop: whether a mail program is installed).
    bool canSendEmail();
    // Where a picture kept by saveToAlbum went, as the player is told ("Image was saved to your ... folder!").
    std::string savedToAlbumText();

    // Writes `image`, as an RGB JPEG, into the folder `folder` of the public picture folder (made if missing),
    // named by the time in milliseconds ("1700000000123.jpg"; a later millisecond when that name is taken, so no
    // picture is ever replaced), calls `done` with whether the picture was written, then asks the gallery to show
    // it. A missing picture folder, an empty image or a `folder` that would leave the picture folder answer false.
    void saveToAlbum(engine::Image* image, std::function<void(bool success)> done, const std::string& folder);
    // The same, answering why a picture was not saved.
    void saveToAlbum(engine::Image* image, std::function<void(AlbumSave result)> done, const std::string& folder);

    // The reason behind a file operation's errno value: a full disk (or a file larger than this process may write),
    // a folder that is missing or is not a folder, or one that may not be written.
    static AlbumSave albumSaveFor(int errorNumber);
};
