/*
 * Shows a photo in a popup from which it can be saved to the album, mailed or closed. setRender
 * places the photo and keeps an image of it for later; touchEnd starts the action of the pressed
 * button. Saving and sharing both ask for the storage permission, and the request code in the
 * answer picks which of them runs; sharing must first pass ParentGate and the check for a mail
 * program. Touch input is off while the popup comes and goes and while an album save is under way.
 */
#include "eating/AblumLayer.h"

#include "RuntimePermission/RuntimePermissionManager.h"
#include "helpers/ActionHelper.h"
#include "helpers/MyDialog.h"
#include "helpers/ParentGate.h"
#include "core/StudioLayer.h"
#include "systemfunction/BelSystemFunction.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

using namespace engine;

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;

IMPLEMENT_DYNCLASS(AblumLayer)

namespace {
const char* const kTag = "AblumLayer";
const char* const kPhotoName = "photo";
// The popup's sound and animation start just after it has appeared.
constexpr float kShowDelay = 0.01f;
constexpr float kMaskAlphaThreshold = 0.01f;
// A masked photo is this much larger than its mask, so no edge of it shows inside the mask.
constexpr float kMaskBleed = 10;

// Wall-clock time, used as the first candidate for a share picture's file name.
std::int64_t millisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The photo upright (a render texture's rows run bottom to top), scaled to cover `room`.
Sprite* photoSprite(RenderTexture* render, Size room) {
    Sprite* photo = Sprite::createWithTexture(render->getTexture());
    if (!photo) return nullptr;
    photo->setFlippedY(true);
    const Size size = photo->getContentSize();
    // An empty texture would mean a division by zero. The larger ratio covers the room: an 800 ×
    // 600 photo in 400 × 400 gives max(0.667, 0.5) = 0.667 and is shown at about 533 × 400, with
    // the sides overhanging.
    if (size.width > 0 && size.height > 0)
        photo->setScale(std::max(room.height / size.height, room.width / size.width));
    photo->setName(kPhotoName);
    return photo;
}
} // namespace

AblumLayer* AblumLayer::create(const std::string& maskPath) {
    return createInitialised(new (std::nothrow) AblumLayer(), [&](AblumLayer& made) {
        // Set before init() and any setRender, which chooses between the plain and the masked
        // display by this path.
        made.maskPath = maskPath;
        return made.init();
    });
}

// Without its scene file the popup could never be closed: then there is no popup (the studio layer logged why).
bool AblumLayer::init() {
    // The root is tested as well because a studio layer counts as loaded even when its scene file
    // could not be read.
    return BaseStepLayer::init() && attachStudioLayer(sceneFile) && studioLayer->getRoot() != nullptr;
}

// --- the photo -----------------------------------------------------------------------------------------------------

void AblumLayer::setRender(RenderTexture* render) {
    if (!render) {
        log::warn(kTag, "no photo to show");
        return;
    }
    // Taken before the photo is placed, so saving and sharing have their image even when the scene
    // has no node to show it in.
    picture = render->newImage();
    if (maskPath.empty()) showPhoto(render);
    else showMaskedPhoto(render);
}

void AblumLayer::showPhoto(RenderTexture* render) {
    Node* frame = studioLayer->getNodeByName("contanier");
    if (!frame) {
        log::warn(kTag, sceneFile + " has no \"contanier\": the photo is not shown");
        return;
    }
    // A second setRender replaces the photo here instead of laying another over it.
    if (Node* earlier = frame->getChildByName(kPhotoName)) earlier->removeFromParent();
    const Size room = frame->getContentSize();
    Sprite* photo = photoSprite(render, room);
    if (!photo) return;
    photo->setPosition({room.width / 2, room.height / 2});
    frame->addChild(photo);
}

void AblumLayer::showMaskedPhoto(RenderTexture* render) {
    Node* card = studioLayer->getNodeByName("popup_bg");
    Sprite* mask = card ? Sprite::create(maskPath) : nullptr; // a missing picture is logged
    ClippingNode* clip = mask ? ClippingNode::create(mask) : nullptr;
    // One test covers a missing card, a missing mask picture and a failed clipping node: the photo
    // is then shown unmasked.
    if (!clip) {
        showPhoto(render);
        return;
    }
    const Size cardSize = card->getContentSize();
    const Vec2 centre{cardSize.width / 2, cardSize.height / 2};
    const Size maskSize = mask->getContentSize();
    mask->setPosition(centre);
    // With a threshold the clipping follows the mask's alpha, so its transparent parts hide the
    // photo instead of the whole rectangle showing it.
    clip->setAlphaThreshold(kMaskAlphaThreshold);
    // A 300 × 200 mask asks for a photo that covers 310 × 210.
    Sprite* photo = photoSprite(render, {maskSize.width + kMaskBleed, maskSize.height + kMaskBleed});
    if (!photo) return;
    // photoSprite scales both axes alike, so the x scale stands for both; scaleMask then enlarges
    // or shrinks the fitted photo.
    photo->setScale(photo->getScaleX() * scaleMask);
    photo->setPosition(centre);
    clip->addChild(photo);
    // Order -1 puts the photo below those children of the card that have order 0 or more.
    card->addChild(clip, -1);
}

// --- coming and going ----------------------------------------------------------------------------------------------

void AblumLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // Input stays off until "in" has ended. playActionOrFinish calls back even when that animation
    // is missing, so the popup cannot stay locked for want of it.
    setTouchInput(false);
    ActionHelper::delayFunc(kShowDelay, this, [this] {
        studioLayer->playNodeSound("showAudio");
        studioLayer->playActionOrFinish("in", [this] { setTouchInput(true); });
    });
}

void AblumLayer::onExitTransitionDidStart() {
    // The permission manager is shared and its callback holds a bare `this`, so it is cleared
    // before an answer could reach a popup that has left.
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
    BaseStepLayer::onExitTransitionDidStart();
}

void AblumLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_ablum") askPermission(kAlbumRequest);
    else if (name == "btn_share") {
        // The reference travels inside the gate's callback, so the popup still exists when the
        // gate is passed, even if it has been removed meanwhile.
        RefPtr<AblumLayer> keep(this);
        ParentGate::open([keep] { keep->shareWhenMailExists(); });
    } else if (name == "btn_close") close();
}

void AblumLayer::close() {
    setTouchInput(false);
    studioLayer->playActionOrFinish("out", [this] {
        // removeFromParent may drop the last other reference, yet closeCallback and setTouchInput
        // still use this object after it.
        RefPtr<AblumLayer> keep(this); // alive until the close callback has returned
        removeFromParent();
        if (closeCallback) closeCallback();
        setTouchInput(true);
    });
}

// --- the album and the share ---------------------------------------------------------------------------------------

void AblumLayer::askPermission(int requestCode) {
    RuntimePermissionManager* permissions = RuntimePermissionManager::getInstance();
    // Set before the request is made, so that an answer given at once finds its receiver.
    permissions->onPermissionGrantedResult = [this](int code, bool granted) {
        onPermissionGrantedResult(code, granted);
    };
    permissions->requestRuntimePermissions(requestCode, kStoragePermission);
}

// Asked before anything is written: without a mail program the parent is told, and no share picture is made.
void AblumLayer::shareWhenMailExists() {
    if (BelSystemFunction().canSendEmail()) {
        askPermission(kShareRequest);
        return;
    }
    log::warn(kTag, "no mail program to send the picture with; the player is told so");
    Scene* running = Director::getInstance()->getRunningScene();
    if (MyDialog* notice = MyDialog::create(kNoMailText, kNoMailFile); notice && running)
        running->addChild(notice, MyDialog::kDialogZOrder);
}

void AblumLayer::onPermissionGrantedResult(int requestCode, bool granted) {
    const std::string code = std::to_string(requestCode);
    if (!granted) {
        log::warn(kTag, "-------->anroid runtime permisson was not  granted,requestcode = " + code);
        return;
    }
    log::info(kTag, "-------->anroid runtime permisson was granted,requestcode = " + code);
    // The action runs from the scheduler with no delay, not inside the permission callback. The
    // request code is part of the key, which keeps an album save and a share apart.
    scheduleOnce(
        [this, requestCode](float) {
            if (requestCode == kAlbumRequest) saveToAlbum();
            else if (requestCode == kShareRequest) share();
        },
        0, "permissionGranted" + code);
}

void AblumLayer::saveToAlbum() {
    // tellAlbumResult turns input on again, so the result callback has to come for the popup to be
    // usable after a save.
    setTouchInput(false);
    BelSystemFunction().saveToAlbum(
        picture.get(), [this](AlbumSave result) { tellAlbumResult(result); }, mailTitle);
}

const char* AblumLayer::failureText(AlbumSave result) {
    switch (result) {
    case AlbumSave::NoSpace: return kNoSpaceText;
    case AlbumSave::NoFolder: return kNoFolderText;
    case AlbumSave::NoPermission: return kFailedText;
    // tellAlbumResult words a successful save itself; Saved is listed here only to complete the
    // switch and would give the general text.
    case AlbumSave::Saved:
    case AlbumSave::Failed: break;
    }
    return kNotSavedText;
}

void AblumLayer::tellAlbumResult(AlbumSave result) {
    Scene* running = Director::getInstance()->getRunningScene();
    const std::string words =
        result == AlbumSave::Saved ? BelSystemFunction().savedToAlbumText() : failureText(result);
    if (MyDialog* dialog = MyDialog::create(words, MyDialog::oneBtnPath); dialog && running)
        running->addChild(dialog, MyDialog::kDialogZOrder);
    // Reached with or without a dialog, so a missing scene or dialog does not leave the popup
    // locked.
    setTouchInput(true);
}

// The share picture is written once per popup, opaque; a second share sends the same file again.
void AblumLayer::share() {
    if (sharePath.empty()) {
        if (!picture || picture->isEmpty()) {
            log::warn(kTag, "no photo to share");
            return;
        }
        const std::string path = newSharePath();
        // newSharePath has already logged why there is no path.
        if (path.empty()) return;
        // The flattening is done on a second Image, since `picture` is also what saveToAlbum hands
        // over.
        RefPtr<Image> opaque = Image::create();
        if (!opaque->initWithRawData(picture->getData(), picture->getWidth(), picture->getHeight())) return;
        opaque->flattenOntoBlack();
        if (!opaque->saveToFile(path)) {
            log::error(kTag, "the share picture could not be written; no mail is sent");
            return;
        }
        // Stored only after the file has been written, so a failed attempt is made afresh at the
        // next share.
        sharePath = path;
    }
    BelSystemFunction().sendEmailAndFilePic(mailTitle, mailcontent, sharePath);
}

std::string AblumLayer::newSharePath() const {
    const std::string writable = FileUtils::getInstance().getWritablePath();
    // The parts are joined without a separator, here and in the file name below, so the writable
    // path and kShareFolder must each end with one.
    const std::string folder = writable + kShareFolder;
    if (!FileUtils::createDirectories(folder)) {
        log::error(kTag, "could not make the folder " + folder);
        return {};
    }
    // A link in the way would take the picture out of the game's own folder, wherever it points.
    if (!FileUtils::folderLiesInside(folder, writable)) {
        log::error(kTag, "the share folder " + folder + " leads out of " + writable + " (a link): nothing is written");
        return {};
    }
    std::int64_t stamp = millisecondsNow();
    std::string path;
    do {
        // A name already taken moves on by one: if 5000.png exists, 5001.png is tried next, so no
        // earlier picture is overwritten.
        path = folder + std::to_string(stamp++) + ".png";
    } while (FileUtils::fileExistsAt(path));
    return path;
}
