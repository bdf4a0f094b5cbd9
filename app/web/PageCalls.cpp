/*
 * Carries the game's calls into the JavaScript of the page it runs in. The C++ functions pass
 * c_str() pointers to EM_JS bodies, which turn them into JavaScript strings before the page object
 * receives them. A query parameter is the one string that travels back, in a heap block that the
 * C++ side must free.
 */
#include "PageCalls.h"

#include "engine/platform/FileUtils.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Strings cross as UTF-8 pointers; the page copies them at once.
EM_JS(int, page_can_share_files, (), { return Module.lollipopPage.canShareFiles() ? 1 : 0; });
EM_JS(void, page_share_file, (const char* path, const char* title, const char* text), {
    Module.lollipopPage.shareFile(UTF8ToString(path), UTF8ToString(title), UTF8ToString(text));
});
EM_JS(void, page_download_file, (const char* path), { Module.lollipopPage.downloadFile(UTF8ToString(path)); });
EM_JS(void, page_open_window, (const char* url), { Module.lollipopPage.openWindow(UTF8ToString(url)); });
EM_JS(void, page_open_mailto, (const char* url), { Module.lollipopPage.openMailto(UTF8ToString(url)); });
// The returned block belongs to the caller. lengthBytesUTF8 leaves out the closing zero, hence the
// + 1: "é" takes 2 bytes, so 3 are allocated. An absent parameter gives null, which becomes ""
// here.
EM_JS(char*, page_query_parameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
EM_JS(void, page_keep_writable_folder, (), { Module.lollipopPage.keepWritableFolder(); });
EM_JS(void, page_first_frame_drawn, (), { Module.lollipopPage.firstFrameDrawn(); });
EM_JS(void, page_fail, (const char* why), { Module.lollipopPage.fail(UTF8ToString(why)); });
EM_JS(void, page_tour_ended, (const char* path), { Module.lollipopPage.tourEnded(UTF8ToString(path)); });

} // namespace

namespace page {

bool PageBrowserCalls::canShareFiles() { return page_can_share_files() != 0; }
void PageBrowserCalls::shareFile(const std::string& path, const std::string& title, const std::string& text) {
    page_share_file(path.c_str(), title.c_str(), text.c_str());
}
void PageBrowserCalls::downloadFile(const std::string& path) { page_download_file(path.c_str()); }
void PageBrowserCalls::openWindow(const std::string& url) { page_open_window(url.c_str()); }
void PageBrowserCalls::openMailto(const std::string& url) { page_open_mailto(url.c_str()); }

std::string queryParameter(const std::string& name) {
    char* text = page_query_parameter(name.c_str());
    std::string value = text ? text : "";
    // The block came from _malloc on the same heap, and `value` already holds its own copy.
    std::free(text);
    return value;
}

void keepWritableFolderIfChanged() {
    // Several changes between two calls cost one copy: when the count goes from 4 to 7, the page
    // is asked once and 7 is remembered. While the count is still 0, nothing is asked.
    static std::uint64_t kept = 0;
    if (engine::FileUtils::changeCount() == kept) return;
    kept = engine::FileUtils::changeCount();
    page_keep_writable_folder();
}
void firstFrameDrawn() { page_first_frame_drawn(); }
void fail(const std::string& why) { page_fail(why.c_str()); }
void tourEnded(const std::string& summaryPath) { page_tour_ended(summaryPath.c_str()); }

} // namespace page
