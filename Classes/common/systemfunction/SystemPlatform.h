#pragma once
#include <string>

// The calls the game makes of the platform it runs on. `BelSystemFunction` forwards to `SystemPlatform::current()`:
//   - on Android, always the native-interface bridge (`SystemFunctionManager`, android/), which reaches the Java
//     object registered by its native init entry point;
//   - on the desktop, that same bridge once a Java VM has called its native init entry point (the bridge's
//     contract tests do), and otherwise `DesktopSystemPlatform`, the desktop's own answers.
// Tests can put their own platform in place with `use`.
class SystemPlatform {
public:
    virtual ~SystemPlatform() = default;

    virtual void cacheMoreGame() = 0;
    virtual void showMoreGame() = 0;
    // Files in a packaged folder; 0 if none.
    virtual int listAssetFiles(const std::string& dir) = 0;
    // The public picture folder, without a trailing "/"; empty when there is none.
    virtual std::string getSDCardPath() = 0;
    // Makes the gallery show a picture just written.
    virtual void refreshDCIM(const std::string& path) = 0;
    virtual void sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                     const std::string& file) = 0;
    // Opens the address in the browser.
    virtual void openUrl(const std::string& url) = 0;
    // Whether a mail can be composed here at all (asked before the mail button does anything).
    virtual bool canSendEmail() = 0;
    // The words that tell where a picture kept in the album went, in the platform's own terms.
    virtual std::string savedToAlbumText() = 0;

    static SystemPlatform& current();
    // `platform` answers every call from now on (not owned); null returns to the choice above.
    static void use(SystemPlatform* platform);
};
