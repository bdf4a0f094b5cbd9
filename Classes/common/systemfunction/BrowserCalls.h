#pragma once
#include <string>

// What the browser build asks of the page it runs in (app/web's page answers; tests record). Every call returns at
// once: the page finishes the work (a share sheet, a download) on its own.
class BrowserCalls {
public:
    virtual ~BrowserCalls() = default;
    // Whether the browser can hand files to other apps (the Web Share API with files).
    virtual bool canShareFiles() = 0;
    // The file of the in-memory file system shared with a title and text; the page falls back to offering it as a
    // download when the browser refuses the share (no recent touch, say).
    virtual void shareFile(const std::string& path, const std::string& title, const std::string& text) = 0;
    // The file offered as a download under its own name.
    virtual void downloadFile(const std::string& path) = 0;
    // Opens the address in a new tab or window, with no access back to the game's page.
    virtual void openWindow(const std::string& url) = 0;
    // Hands a mailto: address to the browser, which starts the mail program the device has (if any).
    virtual void openMailto(const std::string& url) = 0;
};
