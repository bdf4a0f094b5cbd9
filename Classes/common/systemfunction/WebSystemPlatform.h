#pragma once
#include "systemfunction/BrowserCalls.h"
#include "systemfunction/SystemPlatform.h"

#include <string>

// The browser's answers to the platform calls:
//   - packaged folder file count: the files of <resource root>/studio/<dir> (the page's packaged data);
//   - public picture folder: "/pictures" in the page's memory; every picture kept there is handed on at once;
//   - a kept picture goes to the share sheet where the browser can share files (a phone or tablet: "save image"
//     puts it in the photos), else it is offered as a download;
//   - mail: the share sheet with the picture, the subject and the text where files can be shared; else a mailto:
//     address with the subject and the text (an address cannot carry a file) and the picture as a download, so
//     the parent can attach it;
//   - addresses open in a new tab, only http:// and https:// ones;
//   - there is no more-games page and no gallery to refresh beyond the above: those calls only log.
class WebSystemPlatform final : public SystemPlatform {
public:
    static constexpr const char* kPicturesFolder = "/pictures";

    explicit WebSystemPlatform(BrowserCalls& browser) : browser_(browser) {}

    void cacheMoreGame() override;
    void showMoreGame() override;
    int listAssetFiles(const std::string& dir) override;
    std::string getSDCardPath() override;
    void refreshDCIM(const std::string& path) override;
    void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& file) override;
    void openUrl(const std::string& url) override;
    // The share sheet or a mailto: address is always there.
    bool canSendEmail() override { return true; }
    // Where the browser can share files the picture goes to the share sheet, else it is downloaded.
    std::string savedToAlbumText() override;

    static constexpr const char* kSharedText = "Image is ready: choose where to keep it!";
    static constexpr const char* kDownloadedText = "Image was downloaded!";

    // "mailto:?subject=...&body=...", each percent-encoded as RFC 3986 asks (UTF-8 bytes, unreserved kept).
    static std::string mailtoAddress(const std::string& subject, const std::string& body);

private:
    BrowserCalls& browser_;
};
