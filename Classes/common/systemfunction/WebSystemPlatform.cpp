/*
 * Answers the game's platform calls in a browser by passing them to the BrowserCalls object held
 * by reference. Where a picture is involved, canShareFiles is asked at that moment and chooses
 * between the share sheet and a download. Nothing is remembered between calls, so the text about a
 * kept picture follows the same question as the hand-over itself.
 */
#include "systemfunction/WebSystemPlatform.h"

#include "systemfunction/DesktopSystemPlatform.h"
#include "systemfunction/PackagedFolder.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {
constexpr const char* kTag = "platform";

std::string percentEncoded(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, so a multi-byte UTF-8 character gives one escape per byte: C3 A9 becomes
    // %C3%A9, and a space %20. The unsigned type matters: with a signed char, C3 would be negative
    // and index outside the digit table.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
} // namespace

void WebSystemPlatform::cacheMoreGame() { engine::log::debug(kTag, "no more-games page in the browser"); }

void WebSystemPlatform::showMoreGame() { engine::log::info(kTag, "no more-games page in the browser"); }

int WebSystemPlatform::listAssetFiles(const std::string& dir) { return countPackagedFiles(dir); }

std::string WebSystemPlatform::getSDCardPath() { return kPicturesFolder; }

void WebSystemPlatform::refreshDCIM(const std::string& path) {
    if (!engine::FileUtils::fileExistsAt(path)) {
        engine::log::warn(kTag, "no picture to hand on at " + path);
        return;
    }
    if (browser_.canShareFiles()) browser_.shareFile(path, "", "");
    else browser_.downloadFile(path);
}

void WebSystemPlatform::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                            const std::string& file) {
    // An empty or missing file does not stop the mail: it then goes out as a mailto address with
    // the text alone.
    const bool picture = !file.empty() && engine::FileUtils::fileExistsAt(file);
    if (picture && browser_.canShareFiles()) {
        browser_.shareFile(file, subject, body);
        return;
    }
    engine::log::info(kTag, "this browser cannot share files: the mail gets the text, the picture is downloaded");
    browser_.openMailto(mailtoAddress(subject, body));
    if (picture) browser_.downloadFile(file);
}

void WebSystemPlatform::openUrl(const std::string& url) {
    if (!DesktopSystemPlatform::isWebAddress(url)) {
        engine::log::warn(kTag, "not opened, only http and https addresses are: \"" + url + "\"");
        return;
    }
    browser_.openWindow(url);
}

std::string WebSystemPlatform::savedToAlbumText() { return browser_.canShareFiles() ? kSharedText : kDownloadedText; }

// Encoding both parts keeps an "&" in the subject from starting a new field: "a&b" travels as
// "a%26b".
std::string WebSystemPlatform::mailtoAddress(const std::string& subject, const std::string& body) {
    return "mailto:?subject=" + percentEncoded(subject) + "&body=" + percentEncoded(body);
}
