#pragma once
#include "systemfunction/SystemPlatform.h"

#include <optional>
#include <string>

// The desktop's answers to the platform calls:
//   - packaged folder file count: the files of <resource root>/studio/<dir>;
//   - public picture folder: set by `setPicturesFolder` (the command line), else $LOLLIPOP_PICTURES_DIR, else the
//     user's XDG pictures folder (`xdg-user-dir PICTURES`), else $HOME/Pictures;
//   - addresses open with `xdg-open`, only http:// and https:// ones;
//   - mail is composed with `xdg-email --subject S --body B --attach FILE`, when xdg-email is on PATH;
//   - a kept picture goes into the pictures folder, and the message names that folder;
//   - there is no more-games page and no gallery to refresh: those calls only log.
// Helper programs are started through `ProcessLauncher`, from argument lists, never through a shell.
class DesktopSystemPlatform final : public SystemPlatform {
public:
    static constexpr const char* kPicturesFolderVariable = "LOLLIPOP_PICTURES_DIR";

    static DesktopSystemPlatform& getInstance();

    void cacheMoreGame() override;
    void showMoreGame() override;
    int listAssetFiles(const std::string& dir) override;
    std::string getSDCardPath() override;
    void refreshDCIM(const std::string& path) override;
    void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& file) override;
    void openUrl(const std::string& url) override;
    bool canSendEmail() override;
    std::string savedToAlbumText() override;

    static constexpr const char* kMailProgram = "xdg-email";

    // The public picture folder from now on (empty: found again as described above).
    void setPicturesFolder(const std::string& folder);

    // True for an address with the scheme http or https (any letter case) and something after "//".
    static bool isWebAddress(const std::string& url);

private:
    DesktopSystemPlatform() = default;
    std::string findPicturesFolder() const;

    std::string picturesFolder_;                 // set by the command line
    std::optional<std::string> foundFolder_;     // found once, then kept
};
