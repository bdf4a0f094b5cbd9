#pragma once
#include "screens/BaseStepLayer.h"
#include "systemfunction/BelSystemFunction.h"

#include "engine/base/RefPtr.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class RenderTexture;
} // namespace engine

// The keepsake popup of the eating screen: the photo just taken, pinned on a card, with a button that saves it to
// the photo album and one that sends it by mail. Both ask for the storage permission first; the mail leaves the
// game, so it waits behind the grown-ups' question, and where no mail program exists a notice says so. The share
// texts are set once at start-up.
//
// The photo fills the card's frame "contanier"; with a mask picture it is cut to the mask's shape instead, in the
// card "popup_bg". Input is off while the popup comes in, goes out and while the album is written.
class AblumLayer : public BaseStepLayer {
    DECLARE_DYNCLASS(AblumLayer)
public:
    static std::string mailTitle;
    static std::string mailcontent;

    static constexpr const char* kSceneFile = "popLayer/albumLayer.csb";
    // The storage permission the album and the share need (the platform's own flag), and the two requests.
    static constexpr long kStoragePermission = 8388608;
    static constexpr int kAlbumRequest = 1;
    static constexpr int kShareRequest = 2;
    // The words after a kept picture are the platform's (BelSystemFunction::savedToAlbumText); after a failure they
    // say what went wrong: a refused folder asks for photo access, as the phone words it.
    static constexpr const char* kFailedText = "Failed, Please enable photo access in Privacy Setting!";
    static constexpr const char* kNoSpaceText = "Failed, No space left for the picture!";
    static constexpr const char* kNoFolderText = "Failed, The picture folder is missing!";
    static constexpr const char* kNotSavedText = "Failed, The picture could not be saved!";
    static const char* failureText(AlbumSave result);
    static constexpr const char* kNoMailFile = "popLayer/pop_nomail.csb";
    static constexpr const char* kNoMailText = "No mail program on this computer. The album button keeps the picture!";
    // The share pictures' folder inside the writable folder.
    static constexpr const char* kShareFolder = "shareCache/share/";

    // A popup whose photo is cut to `maskPath` (empty: no mask).
    static AblumLayer* create(const std::string& maskPath);
    bool init() override;

    virtual const std::string& getMaskPath() const { return maskPath; }
    virtual void setMaskPath(const std::string& path) { maskPath = path; }
    virtual float getScaleMask() const { return scaleMask; }
    virtual void setScaleMask(float scale) { scaleMask = scale; }

    // The photo: the render texture's picture is kept (replacing an earlier one) and shown on the card.
    void setRender(engine::RenderTexture* render);
    // "btn_ablum" asks for the permission; "btn_share" asks the grown-ups' question, then tells when there is no mail
    // program or asks for the permission; "btn_close" closes the popup.
    void touchEnd(engine::ui::Widget* widget) override;
    // The platform's answer: granted, the album or the share goes ahead on the next frame; refused, only a log line.
    void onPermissionGrantedResult(int requestCode, bool granted);
    // A new, unused file name for a share picture: <writable>/shareCache/share/<milliseconds>.png (folders made).
    // Empty (logged) when the folder cannot be made.
    std::string newSharePath() const;

    engine::Image* getPicture() const { return picture.get(); }
    const std::string& getSharePath() const { return sharePath; }

    // Runs after the popup has closed and left its parent.
    std::function<void()> closeCallback;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    AblumLayer() = default;

private:
    void showPhoto(engine::RenderTexture* render);
    void showMaskedPhoto(engine::RenderTexture* render);
    void askPermission(int requestCode);
    void shareWhenMailExists();
    void saveToAlbum();
    void share();
    void close();
    void tellAlbumResult(AlbumSave result);

    std::string maskPath;
    float scaleMask = 1.0f;
    engine::RefPtr<engine::Image> picture;
    std::string sharePath; // made once per popup
    std::string sceneFile = kSceneFile;
};
