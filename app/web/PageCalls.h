#pragma once
#include "systemfunction/BrowserCalls.h"

#include <string>

// The page the game runs in (page/app.js), reached from C++.
namespace page {

// The page's answers to the platform's browser calls.
class PageBrowserCalls final : public BrowserCalls {
public:
    bool canShareFiles() override;
    void shareFile(const std::string& path, const std::string& title, const std::string& text) override;
    void downloadFile(const std::string& path) override;
    void openWindow(const std::string& url) override;
    void openMailto(const std::string& url) override;
};

// A query parameter of the page's address ("" when absent).
std::string queryParameter(const std::string& name);
// Copies the writable folder to the browser's lasting storage (IndexedDB) when the game has written or removed a
// file since the last copy; a copy asked for while one runs follows it. Called after every frame.
void keepWritableFolderIfChanged();
// Tells the page the game has drawn its first frame (the page takes the loading bar away).
void firstFrameDrawn();
// Tells the page the game cannot run, with the reason, which the page shows.
void fail(const std::string& why);
// Tells the page the in-page tour has ended; its summary is the file at `summaryPath`.
void tourEnded(const std::string& summaryPath);

} // namespace page
