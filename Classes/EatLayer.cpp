#include "EatLayer.h"

#include "CandyBoxDecoration.h"
#include "EyesEntrance.h"
#include "FoodData.h"

#include "ads/AdLoadingLayerBase.h"
#include "eating/AblumLayer.h"
#include "eating/CheckEatPercent.h"
#include "eating/EatSprite.h"
#include "helpers/ActionHelper.h"
#include "helpers/NodePicture.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/FrameServices.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {
const char* const kTag = "EatLayer";

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kCrunch = "sound/eat 2.mp3";
const char* const kCameraSound = "sound/camera.mp3";
const char* const kPopUpSound = "sound/general/pop_up_open.mp3";
// Bite masks: the front pile's small bites, the back pile's, the lollipops' big ones.
const char* const kFrontPileBite = "PNG/eatSmalle.png";
const char* const kBackPileBite = "PNG/eat.png";
const char* const kLollipopBite = "PNG/eat1.png";

constexpr float kButtonFlyTime = 1.1f;
constexpr float kBoxFlyTime = 0.8f;
constexpr float kBoxStartScale = 0.5f;
// The box's bounce ends a little narrow; it settles back to its own size, so the food stays where the box screen
// had it.
constexpr float kBoxSettleTime = 0.05f;

SoundPlayer& sounds() { return *SoundPlayer::getInstance(); }
} // namespace

IMPLEMENT_DYNCLASS(EatLayer)

// The home button flies in with the screen's own buttons, from the right.
EatLayer::EatLayer() { flyInButtons = {"btn_more"}; }

EatLayer* EatLayer::create() { return engine::createInitialised(new (std::nothrow) EatLayer()); }

Node* EatLayer::findNode(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool EatLayer::init() {
    if (!BaseStepLayer::init()) return false;
    eatChecker = CheckEatPercent::create();
    if (!eatChecker) return false;
    addComponent(eatChecker.get());
    eatChecker->setEnabled(false);
    if (!attachStudioLayer(kSceneFile)) return true; // the studio layer logged it; an empty screen
    if (Node* box = findNode("cotainer")) box->setVisible(false);
    return true;
}

// --- the entrance --------------------------------------------------------------------------------------------------

void EatLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (!studioLayer || foodBuilt) return;
    EyesEntrance::popInFromRight(studioLayer, EyesEntrance::kFromAbove);
    setTouchInput(false); // until the box has arrived
    if (Node* again = findNode("eat_again")) eatAgainPosition = again->getPosition();
    sounds().playEffect(kFlyInSound);
    if (Node* title = findNode("title")) ActionHelper::showTitle(title, ActionHelper::kTop);
    buttonsIn();
}

// The camera, home and back buttons fly in; the food is made at the same time, so the box comes in at once and the
// table is never empty.
void EatLayer::buttonsIn() {
    struct FlyIn {
        const char* name;
        int side;
    };
    static constexpr FlyIn kButtons[] = {
        {"btn_camer", ActionHelper::kLeft}, {"btn_home", ActionHelper::kRight}, {"btn_pre", ActionHelper::kLeft}};
    for (const FlyIn& fly : kButtons) {
        Node* button = findNode(fly.name);
        if (!button) continue;
        ActionHelper::showBackInOut(button, button->getPosition(), fly.side, nullptr, kButtonFlyTime);
        button->setVisible(true);
    }
    if (!findNode("btn_pre"))
        log::warn(kTag, std::string(kSceneFile) + " has no \"btn_pre\": there is no way back to the candy box");
    buildFood();
}

// --- the food ------------------------------------------------------------------------------------------------------

void EatLayer::buildFood() {
    if (foodBuilt) return;
    foodBuilt = true;
    addPile(CandyBoxDecoration::kFrontPile, "box1_2", 0, kFrontPileBite, EatSprite::kDefaultParticle, kCrunch);
    addPile(CandyBoxDecoration::kBackPile, "box", -1, kBackPileBite, "", EatSprite::kDefaultSound);
    boxIn();
    for (int i = 0; i < FoodData::kSavedLollipops; ++i) addLollipop(i);
}

// A saved candy pile, with its lower left at the compartment's (where the box screen drew it from).
void EatLayer::addPile(const std::string& file, const std::string& compartment, int zOrder, const std::string& biteMask,
                       const std::string& crumbs, const std::string& crunch) {
    Texture2D* picture = NodePicture::load(file);
    if (!picture) return; // no candies were kept there
    Node* part = findNode(compartment);
    if (!part) {
        log::warn(kTag, std::string(kSceneFile) + " has no \"" + compartment + "\": its candy pile is left out");
        return;
    }
    EatSprite* eater = EatSprite::create();
    Sprite* pile = Sprite::createWithTexture(picture);
    if (!eater || !pile) return;
    eater->setCheckEnable(false);
    eater->maskPath = biteMask;
    eater->particlePath = crumbs;
    eater->soundPath = crunch;
    pile->setAnchorPoint({0, 0});
    pile->setPosition({0, 0});
    eater->addSprite(pile);
    part->addChild(eater, zOrder);
    eaters.emplace_back(eater);
}

// A saved lollipop on its place, over a darker copy (the rim of its bites), with the stick it was given. Without a
// picture the place stays empty.
void EatLayer::addLollipop(int index) {
    const std::string name = FoodData::lollipopName(index);
    Node* place = findNode(name);
    if (!place) return;
    Texture2D* picture = NodePicture::load(FoodData::savedPictureFile(name));
    if (!picture) {
        place->setVisible(false);
        return;
    }
    // Only what is added shows: the place's and the head's own look stay out.
    place->setCascadeOpacityEnabled(false);
    place->setOpacity(0);
    place->setVisible(true);
    if (Node* head = place->findDescendantByName("candy")) {
        head->setCascadeOpacityEnabled(false);
        head->setOpacity(0);
        head->setVisible(true);
        EatSprite* eater = EatSprite::create();
        Sprite* food = Sprite::createWithTexture(picture);
        if (eater && food) {
            eater->maskPath = kLollipopBite;
            eater->soundPath = kCrunch;
            const Size size = head->getContentSize();
            food->setPosition({size.width / 2, size.height / 2});
            eater->addSprite(food);
            eater->CloneSprite();
            eater->setCheckEnable(false);
            eaters.emplace_back(eater);
            head->addChild(eater);
        }
    } else {
        log::warn(kTag, std::string(kSceneFile) + " has no \"candy\" in \"" + name + "\": that lollipop is left out");
    }
    if (auto* stick = dynamic_cast<Sprite*>(place->findDescendantByName("stick"))) {
        stick->setTexture(FoodData::getStickPath(name)); // logs a missing picture
        stick->setVisible(true);
    }
}

// The box grows in along a curve from the lower left; once it is in, the eating is measured and input comes back.
void EatLayer::boxIn() {
    sounds().playEffect(kFlyInSound);
    Node* box = findNode("cotainer");
    if (!box) {
        log::warn(kTag, std::string(kSceneFile) + " has no \"cotainer\"");
        boxArrived();
        return;
    }
    box->setScale(kBoxStartScale);
    ActionHelper::showBezier(
        box, box->getPosition(), ActionHelper::kLeft, [this] { boxArrived(); }, kBoxFlyTime);
    box->runAction(ScaleTo::create(kBoxFlyTime, 1.0f));
    box->setVisible(true);
}

void EatLayer::boxArrived() {
    if (Node* box = findNode("cotainer"))
        box->runAction(Sequence::create({ActionHelper::getScaleBtnAction(), ScaleTo::create(kBoxSettleTime, 1.0f)}));
    for (const RefPtr<EatSprite>& eater : eaters) eatChecker->addCheckNode(eater.get());
    eatChecker->checkCallback = [this](float eaten) {
        if (eaten > kFinishedShare) checkEnd();
    };
    eatChecker->setEnabled(true); // the first measurement, 2 s from now, is the baseline
    setTouchInput(true);
}

void EatLayer::checkEnd() {
    Node* again = findNode("eat_again");
    if (!again || again->isVisible()) return;
    clearTable();
    studioLayer->playNodeSound("eat_again");
    ActionHelper::showBackInOut(again, eatAgainPosition, ActionHelper::kTop, nullptr, kButtonFlyTime);
    again->setVisible(true);
    if (auto* widget = dynamic_cast<ui::Widget*>(again)) widget->setEnabled(true);
    if (Node* next = findNode("btn_next")) {
        ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::kRight, nullptr, kButtonFlyTime);
        next->setVisible(true);
    }
}

// What is left of the food (bits between the bites, rims) fades away with the crumbs it would still make, so the
// table is clean for eating again or moving on. Nothing is left to measure.
void EatLayer::clearTable() {
    eatChecker->setEnabled(false);
    for (const RefPtr<EatSprite>& eater : eaters) eater->fadeAway(kLeftoversFadeTime);
}

void EatLayer::onExitTransitionDidStart() {
    for (const RefPtr<EatSprite>& eater : eaters) eater->removeFromParent();
    eaters.clear();
    eatChecker->clearNodes();
    BaseStepLayer::onExitTransitionDidStart();
}

// --- buttons -------------------------------------------------------------------------------------------------------

void EatLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_pre") {
        goBack();
    } else if (name == "btn_camer") {
        saveAbumle();
        sounds().playEffect(kCameraSound);
    } else if (name == "eat_again") {
        eatAgain();
    } else if (name == "btn_next") {
        nextLollipop();
    }
}

void EatLayer::goBack() {
    // Popping the only scene would end the game.
    if (Director::getInstance()->getSceneCount() < 2) {
        log::warn(kTag, "there is no screen below to go back to: staying here");
        return;
    }
    Director::getInstance()->popScene();
}

void EatLayer::eatAgain() {
    Scene* scene = Scene::create();
    if (EatLayer* fresh = EatLayer::create()) scene->addChild(fresh);
    Director::getInstance()->replaceScene(scene);
}

void EatLayer::nextLollipop() {
    AdLoadingLayerBase::loadingDoneCallback = [] {
        AdLoadingLayerBase::loadingDoneCallback = nullptr;
        auto* next = dynamic_cast<Node*>(DynObject::createDynObject(kNextScreen));
        if (!next) {
            log::warn(kTag, std::string("no screen is registered as \"") + kNextScreen + "\": staying here");
            return;
        }
        Director* director = Director::getInstance();
        director->popToRootScene();
        Scene* scene = Scene::create();
        scene->addChild(next);
        director->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
    };
    AdLoadingLayerBase::showInterlude();
}

// --- the keepsake picture ------------------------------------------------------------------------------------------

void EatLayer::saveAbumle() {
    setTouchInput(false); // the popup switches it on again once it is in
    Node* buttons = findNode("uiLayer");
    if (buttons) buttons->setVisible(false);
    const Size visible = Director::getInstance()->getVisibleSize();
    RefPtr<RenderTexture> photo =
        RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (photo) {
        photo->beginWithClear(0, 0, 0, 0);
        const float y = getPositionY();
        setPositionY(y - kPictureDrop);
        if (Renderer* renderer = frameServices().renderer) visit(renderer, AffineTransform::identity(), 0);
        setPositionY(y);
        photo->end();
        if (Renderer* renderer = frameServices().renderer) renderer->flush();
    }
    if (buttons) buttons->setVisible(true);

    AblumLayer* album = photo ? AblumLayer::create("") : nullptr;
    if (!album) {
        log::error(kTag, "no album popup could be made");
        setTouchInput(true);
        return;
    }
    addChild(album, kAlbumZOrder);
    album->setRender(photo.get());
    sounds().playEffect(kPopUpSound);
}
