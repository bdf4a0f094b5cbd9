/*
 * Runs the lollipop decorating screen: a stick with a candy head that the player changes, coats
 * and stamps, then saves as a picture for the screens that follow. init hides the scene's parts;
 * the entry show builds the head, flies the parts in and turns touch input back on once the
 * category bar has landed. A category box fills the item strip, and a tapped item either flies to
 * the lollipop and changes it on landing, or arms the head so that taps leave pieces on it.
 * candyHead and decorationClip are shared by these steps and stay unset if the head could not be
 * built, so their users test them first.
 */
#include "DecorationLayer.h"

#include "EyesEntrance.h"
#include "FoodData.h"

#include "components/ComponentEvents.h"
#include "components/OperateListner.h"
#include "components/TouchNodeComponent.h"
#include "helpers/ActionHelper.h"
#include "helpers/NodePicture.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "strips/EventSprite.h"
#include "strips/MyScollView.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

#include <algorithm>

using namespace engine;

namespace {
const char* const kTag = "DecorationLayer";

const char* const kMarkerPicture = "ui/dec/bg_up.png";
const char* const kParticleFile = "particles/decorateParticle.plist";

const char* const kStickInSound = "sound/award stick_in.mp3";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kSelectSound = "sound/select.mp3";
const char* const kChooseSound = "sound/choose.mp3";
const char* const kStampSound = "sound/general/decoration_tap.mp3";
const char* const kLandSound = "sound/general/decoration_others.mp3";
const char* const kSparkleSound = "sound/general/draw_success.mp3";
const char* const kResetSound = "sound/7.reset.mp3";
// playVoice draws index 0 or 1, so its range has to follow the length of this array.
const char* const kVoices[] = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};

// The item strip: a column beside the lollipop, inside its backdrop "icon_bg".
constexpr float kStripWidth = 114;
constexpr float kStripInset = 30; // the strip is this much lower than its backdrop
constexpr float kStripSpace = 20;
constexpr float kStripMarginTop = 20;

// A flying decoration arcs at least this high on screen.
constexpr float kFlightTop = 850;
constexpr float kFlightRise = 300;
// The candy head's stencil: only its opaque pixels let decorations through.
constexpr float kStencilAlpha = 0.01f;
// Stamped pieces grow to one of these scales.
constexpr float kPieceScales[] = {0.5f, 0.6f, 0.7f};

const Color3B kFadeColour{47, 150, 180};

// Splits the categories into two kinds: these two add many small pieces by tapping, while coating
// and stick replace the current look with a single flight.
bool isStamped(const std::string& category) { return category == "candy" || category == "sprinkle"; }
// The name given to stamped pieces, "candy" giving "candydec". removeDecoration finds a category's
// pieces by it, so stamping and removal must both take it from here.
std::string pieceName(const std::string& category) { return category + "dec"; }

SoundPlayer& sounds() { return *SoundPlayer::getInstance(); }

// Works from the content size, so the result is the middle of the node wherever its anchor lies.
Vec2 centreInWorld(const Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}
// A position is given in the parent's coordinates, so the parent does the conversion. A node
// without a parent has its position returned as it is.
Vec2 anchorInWorld(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
} // namespace

IMPLEMENT_DYNCLASS(DecorationLayer)

DecorationLayer::DecorationLayer() { categories = {"coating", "sprinkle", "candy", "stick"}; }

DecorationLayer* DecorationLayer::create() {
    return engine::createInitialised(new (std::nothrow) DecorationLayer());
}

// Null stands both for a scene that did not load and for a name the scene lacks. init succeeds
// without a scene, so callers have to test the result.
Node* DecorationLayer::findNode(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool DecorationLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    selectionMarker = Sprite::create(kMarkerPicture);
    if (!attachStudioLayer(kSceneFile)) return true; // the studio layer logged it; an empty screen
    if (Node* prompt = studioLayer->getNodeByName("finger")) {
        finger = prompt;
        finger->setVisible(false);
    }

    if (Node* backdrop = findNode("icon_bg")) {
        const Size size = backdrop->getContentSize();
        // The view is shorter than the backdrop by the inset, half of it below and half above. A
        // backdrop of 200 by 500 gives a view of 114 by 470 at (43, 15), which leaves 15 free at
        // the top and bottom.
        strip = Ubo::MyScollView::create(kStripWidth, size.height - kStripInset);
        if (strip) {
            strip->setSpace(kStripSpace);
            strip->setMarginTop(kStripMarginTop);
            strip->setDirection(ContainerScrollView::Direction::Vertical);
            // The strip's position is the lower left of its view: the view is centred on the backdrop.
            strip->setPosition({(size.width - kStripWidth) / 2, kStripInset / 2});
            backdrop->addChild(strip);
        }
    } else {
        log::error(kTag, std::string(kSceneFile) + " has no \"icon_bg\" for the item strip");
    }

    // Hidden until their moment: the stick shows itself in stickFliesIn, the buttons and the bar
    // in barAndButtonsFlyIn, and the strip's backdrop when a category is selected.
    for (const char* name : {"btn_next", "btn_reset", "bg_1", "stickdec", "icon_bg"})
        if (Node* node = findNode(name)) node->setVisible(false);
    // The category names double as the names of the boxes in the scene. Scale 0 keeps a box unseen
    // until boxesPopUp grows it, even though the bar around it is already visible.
    for (const std::string& category : categories)
        if (Node* box = findNode(category)) box->setScale(0);

    categoryBar.selectCallback = [this](ui::CheckBox* box, unsigned long index) { select(box, index); };
    categoryBar.unselectCallback = [this](ui::CheckBox* box, unsigned long index) { unSelect(box, index); };
    FoodData::addDecoration("stick", findNode("stickdec"));
    return true;
}

// --- the entry show ----------------------------------------------------------------------------------------------

void DecorationLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    if (!studioLayer) return;
    // Done on every entry, before the test below, so the bar is also handed over when the player
    // returns to this screen.
    if (Node* bar = findNode("bg_1")) categoryBar.setContainer(bar);
    // touchEnd clears this flag on "btn_next". A later entry then leaves the parts where they are
    // and does not build a second candy head.
    if (!firstEntry) return;
    setTouchInput(false); // until the category bar has arrived
    entryShow();
}

void DecorationLayer::entryShow() {
    EyesEntrance::popInFromRight(studioLayer, EyesEntrance::kFromBelow);
    sounds().playEffect(kStickInSound);
    // The head becomes a child of the stick, so it has to exist before the stick starts moving in
    // order to fly, spin and grow with it.
    makeCandyHead();
    stickFliesIn();
    // The bar and buttons start while the stick, which needs a full second, is still on its way.
    ActionHelper::delayFunc(0.4f, this, [this] { barAndButtonsFlyIn(); });
}

// The candy head on top of the stick: itself invisible, it shows the candy ("eatContainerCandy") and, above it,
// the clip that cuts everything stamped on the candy to the candy's outline.
void DecorationLayer::makeCandyHead() {
    Node* stick = findNode("stickdec");
    if (!stick) {
        log::error(kTag, std::string(kSceneFile) + " has no \"stickdec\": the lollipop has no candy head");
        return;
    }
    const std::string picture = FoodData::getDecorationCandy();
    Sprite* head = Sprite::create(picture);
    // Three sprites of one picture, since a node can have just one parent or role: head gives the
    // size and takes the touches, shown is what the player sees, and stencil cuts the stamped
    // pieces.
    Sprite* shown = Sprite::create(picture);
    Sprite* stencil = Sprite::create(picture);
    ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
    if (!head || !shown || !clip) return; // the missing picture was logged
    const Size stickSize = stick->getContentSize();
    head->setPosition({stickSize.width / 2, stickSize.height + kHeadAboveStick});
    // Hides the head's own picture while its children are still drawn. The head keeps its original
    // picture and size, and a coating changes just the shown sprite and the stencil.
    head->setOpacity(0);
    const Size size = head->getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};
    shown->setName("eatContainerCandy");
    shown->setPosition(centre);
    head->addChild(shown);
    stencil->setPosition(centre);
    // On a scale of 255 the threshold is 2.55, so a stencil pixel with alpha 3 lets a piece
    // through and one with alpha 2 does not.
    clip->setAlphaThreshold(kStencilAlpha);
    // Order 1 puts the clip over the shown candy, so stamped pieces lie on top of it.
    head->addChild(clip, 1);
    stick->addChild(head);
    // Set last, once the whole head is assembled: after the early returns above both members are
    // left untouched.
    candyHead = head;
    decorationClip = clip;
}

// The stick comes spinning down from the upper right, growing from a third of its size.
void DecorationLayer::stickFliesIn() {
    Node* stick = findNode("stickdec");
    if (!stick) return;
    // The scene position is the landing point. With home at (300, 400) the stick starts at (500,
    // 800), and moving by minus away brings it back exactly. The turn of -360 degrees likewise
    // ends at the starting rotation.
    const Vec2 home = stick->getPosition();
    const Vec2 away{200, 400};
    stick->setScale(0.3f);
    stick->setPosition(home + away);
    stick->runAction(ScaleTo::create(1.0f, 1.0f));
    stick->runAction(easeExponentialOut(MoveBy::create(1.0f, -away)));
    stick->runAction(easeExponentialOut(RotateBy::create(1.0f, -360)));
    stick->setVisible(true);
    sounds().playEffect(kFlyInSound);
}

void DecorationLayer::barAndButtonsFlyIn() {
    for (const char* name : {"btn_next", "btn_reset"}) {
        Node* button = findNode(name);
        if (!button) continue;
        ActionHelper::showBackInOut(button, button->getPosition(), ActionHelper::kRight, nullptr, 1.1f);
        button->setVisible(true);
    }
    Node* bar = findNode("bg_1");
    if (!bar) {
        log::error(kTag, std::string(kSceneFile) + " has no category bar \"bg_1\"");
        // The callback that normally turns input back on belongs to the bar's flight. Without a
        // bar it would not run and the screen would stay deaf to touches.
        setTouchInput(true);
        return;
    }
    ActionHelper::showBackInOut(
        bar, bar->getPosition(), ActionHelper::kTop,
        [this] {
            // The boxes sit at scale 0 until the bar has arrived. Input returns at once, while
            // they are still growing.
            boxesPopUp();
            setTouchInput(true);
        },
        1.1f);
    bar->setVisible(true);
}

void DecorationLayer::boxesPopUp() {
    // The boxes follow one another by 0.15 s: the four start at 0, 0.15, 0.3 and 0.45 s, and the
    // last reaches full size at 0.75 s. A box missing from the scene leaves its slot empty and
    // does not shift the others.
    for (std::size_t i = 0; i < categories.size(); ++i) {
        Node* box = findNode(categories[i]);
        if (!box) continue;
        box->runAction(Sequence::create({DelayTime::create(0.15f * static_cast<float>(i)),
                                         easeExponentialOut(ScaleTo::create(0.3f, 1.0f)),
                                         ActionHelper::getScaleBtnAction()}));
    }
}

// --- categories and items ----------------------------------------------------------------------------------------

std::vector<std::string> DecorationLayer::getIconPath(const std::string& category) {
    return FoodData::getIconPath(category);
}

void DecorationLayer::select(ui::CheckBox*, unsigned long index) {
    sounds().playEffect(kSelectSound);
    if (Node* backdrop = findNode("icon_bg")) backdrop->setVisible(true);
    creatIcon(index);
    showCatagore();
    // Taking the components off the head removes the tap listener that holds the previous
    // category's picture. Otherwise taps would go on stamping it while another category is open.
    if (candyHead) candyHead->removeAllComponents(); // stamping ends with its category
}

// Leaves the head's tap listener alone; select and startStamping are where it is removed.
void DecorationLayer::unSelect(ui::CheckBox*, unsigned long) { hideCatagore(); }

void DecorationLayer::freeClick(Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView*) {
    // The strip's first item removes the category's decoration. The pictures are therefore counted
    // from the second item: strip index 3 asks for picture 2.
    if (index == 0) {
        removeDecoration();
        return;
    }
    const std::vector<std::string> pictures = FoodData::getDecorationPath(currentCategory, static_cast<int>(index) - 1);
    if (pictures.empty()) return;
    const std::string& picture = pictures.front();
    sounds().playEffect(kChooseSound);
    stopPrompt();
    if (isStamped(currentCategory))
        startStamping(picture);
    else
        flyDecoration(item, picture);
}

void DecorationLayer::removeDecoration() {
    if (currentCategory == "stick") {
        // Goes through the same function as a chosen stick, so the candy head is put back in place
        // here too.
        changeStick(FoodData::kDefaultStick);
    } else if (currentCategory == "coating") {
        // The plain candy picture replaces both the coating and its outline. Stamped pieces stay,
        // now cut to the plain candy's shape.
        coatHead(FoodData::getDecorationCandy());
    } else if (isStamped(currentCategory) && decorationClip) {
        const std::string name = pieceName(currentCategory);
        // Walks over a copy of the list, because removing a piece changes the clip's own children
        // during the loop. The name test spares the pieces of the other stamped category.
        for (Node* piece : std::vector<Node*>(decorationClip->getChildren()))
            if (piece->getName() == name) piece->removeFromParent();
    }
}

void DecorationLayer::changeStick(const std::string& picture) {
    auto* stick = dynamic_cast<Sprite*>(findNode("stickdec"));
    if (!stick) return;
    // The stick's size may change, and with it the place of the candy head in it: the head stays on screen.
    const Vec2 head = candyHead ? centreInWorld(candyHead) : Vec2{};
    // If the picture cannot be set, the stick is unchanged and the head must not be moved either.
    if (!stick->setTexture(picture)) return;
    // Converted after the change, so the new size counts. With a centred anchor and no scaling, a
    // stick growing from 300 to 340 has its lower edge 20 further down, and a head at y 330 inside
    // it moves to y 350.
    if (candyHead) candyHead->setPosition(stick->convertToNodeSpace(head));
}

void DecorationLayer::coatHead(const std::string& picture) {
    if (!candyHead || !decorationClip) return;
    Sprite* look = Sprite::create(picture);
    if (!look) return;
    // The stencil takes the coating's outline, so stamped pieces outside it no longer show.
    if (auto* stencil = dynamic_cast<Sprite*>(decorationClip->getStencil())) stencil->setSpriteFrame(look->getSpriteFrame());
    if (auto* shown = dynamic_cast<Sprite*>(candyHead->getChildByName("eatContainerCandy")))
        shown->setSpriteFrame(look->getSpriteFrame());
}

// --- stamping ------------------------------------------------------------------------------------------------------

void DecorationLayer::startStamping(const std::string& picture) {
    showTouchPrompt();
    if (!candyHead) return;
    // Choosing another item of the same category replaces the old listener. With both in place one
    // tap would stamp two pieces.
    candyHead->removeAllComponents();
    auto* taps = dynamic_cast<TouchNodeComponent*>(TouchNodeComponent::createObject());
    if (!taps) return;
    candyHead->addComponent(taps);
    const std::string name = pieceName(currentCategory);
    // Picture and name are captured by value: the listener outlives this call, and the pieces must
    // keep the category they were chosen in even if currentCategory changes.
    taps->addListners(ComponentTouchEnd, [this, picture, name](OrvComponent*, OperateListner* listener) {
        if (listener && listener->getData().type() == typeid(Vec2)) stamp(listener->getData().as<Vec2>(), picture, name);
    });
}

void DecorationLayer::stamp(Vec2 worldLocation, const std::string& picture, const std::string& name) {
    stopPrompt();
    playVoice();
    if (!candyHead || !decorationClip) return;
    Sprite* piece = Sprite::create(picture);
    if (!piece) return;
    // The clip was added to the head without a position of its own, so the head's coordinates
    // serve for its children as well.
    piece->setPosition(candyHead->convertToNodeSpace(worldLocation));
    sounds().playEffect(kStampSound);
    Random& random = Random::shared();
    piece->setRotation(static_cast<float>(random.intRange(0, 359)));
    piece->setName(name);
    decorationClip->addChild(piece);
    piece->setScale(0);
    // The indices 0 to 2 cover the three entries of kPieceScales and have to follow its length.
    piece->runAction(ScaleTo::create(0.2f, kPieceScales[random.intRange(0, 2)]));
}

// --- flying decorations ------------------------------------------------------------------------------------------

void DecorationLayer::flyDecoration(Ubo::EventSprite* item, const std::string& picture) {
    const bool isStick = currentCategory == "stick";
    Node* target = isStick ? findNode("stickdec") : candyHead;
    Sprite* flying = Sprite::create(picture);
    // Tested before input is turned off: decorationLanded turns it on again, and without a flight
    // there would be no landing.
    if (!item || !target || !flying) return;
    playVoice();
    setTouchInput(false); // until it has landed

    // Start and target belong to different parents, so both go through world coordinates into
    // those of this layer, which carries the flying sprite.
    const Vec2 from = convertToNodeSpace(centreInWorld(item));
    const Vec2 to = convertToNodeSpace(isStick ? anchorInWorld(target) : centreInWorld(target));
    // The control point lies midway in x and at least kFlightRise above the start. A start at y
    // 400 gives max(700, 850) = 850, and a start at y 600 gives 900.
    const Vec2 control{(from.x + to.x) / 2, std::max(from.y + kFlightRise, kFlightTop)};
    flying->setScale(0.2f);
    flying->setPosition(from);
    addChild(flying);

    std::vector<FiniteTimeAction*> flight{BezierTo::create(kFlightTime, BezierConfig{control, control, to}),
                                          ScaleTo::create(kFlightTime, 1.0f)};
    // Two full turns, so the stick lands at the angle it started with.
    if (isStick) flight.push_back(RotateBy::create(kFlightTime, 720));
    flying->runAction(Sequence::create({Spawn::create(flight), CallFunc::create([this, flying, picture, isStick] {
                                            decorationLanded(flying, picture, isStick);
                                        })}));
}

// Called at the end of the flying sprite's own action. The lollipop takes on the new look just
// before the sprite is removed, so the swap leaves no gap, and the sprite's position is read for
// the burst while it still exists.
void DecorationLayer::decorationLanded(Sprite* flying, const std::string& picture, bool isStick) {
    setTouchInput(true);
    sounds().playEffect(kLandSound);
    addParicle(flying->getPosition());
    if (isStick)
        changeStick(picture);
    else
        coatHead(picture);
    flying->removeFromParent();
}

// The position is in this layer's coordinates. The sound plays even if the particle file could not
// be loaded.
void DecorationLayer::addParicle(Vec2 position) {
    if (ParticleSystem* sparkle = ParticleSystem::create(kParticleFile)) {
        sparkle->setPosition(position);
        // The file's own blend: one-minus-source-alpha on both sides can only darken what it covers, so the
        // burst showed as grey smudges over the light table.
        sparkle->setAutoRemoveOnFinish(true);
        addChild(sparkle, kParticleZOrder);
    }
    sounds().playEffect(kSparkleSound);
}

// --- prompts and voice ---------------------------------------------------------------------------------------------

void DecorationLayer::showTouchPrompt() {
    Node* down = findNode("down");
    if (finger) {
        // The prompt starts again with each chosen item; stopping the old actions first keeps them
        // from piling up on the same node.
        finger->stopAllActions();
        // The finger and "down" may have different parents, so the spot is taken through world
        // coordinates.
        if (down && finger->getParent()) finger->setPosition(finger->getParent()->convertToNodeSpace(anchorInWorld(down)));
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
    if (down) {
        down->stopAllActions();
        down->setScale(0);
        // One round lasts 0.9 s: wait 0.3, grow for 0.5, hold for 0.1, then drop to 0.3. The first
        // round grows from 0, the later ones from 0.3.
        down->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f),
                                                                DelayTime::create(0.1f),
                                                                CallFunc::create([down] { down->setScale(0.3f); })})));
        down->setVisible(true);
    }
}

// Keeps the voice from speaking at each stamp or flight. The counter goes back to 0 when a voice
// plays and leaves as 1, so the next kVoiceEvery - 1 calls are silent.
void DecorationLayer::playVoice() {
    if (voiceCounter % kVoiceEvery == 0) {
        voiceCounter = 0;
        sounds().playEffect(kVoices[Random::shared().intRange(0, 1)]);
    }
    ++voiceCounter;
}

// --- buttons -------------------------------------------------------------------------------------------------------

void DecorationLayer::touchEnd(ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "top") {
        categoryBar.preScolll();
    } else if (name == "bottom") {
        categoryBar.nextScoll();
    } else if (name == "btn_next") {
        // The picture has to be written while the lollipop is still on screen, because moveOn may
        // leave it.
        saveLollipop();
        moveOn();
        firstEntry = false;
    }
}

// The decorated candy head, with a margin all round, as the picture the candy box and the eating screen show; and
// the stick it has.
void DecorationLayer::saveLollipop() {
    const std::string name = FoodData::getSaveFileName();
    // Without a head no picture is written, but the stick's path is still recorded below.
    if (candyHead) {
        const Size size = candyHead->getContentSize();
        const Vec2 position = candyHead->getPosition();
        // The head's lower left lands at (margin, margin) of the picture.
        candyHead->setPosition({0, 0});
        // A negative anchor shifts the head up and right. For a head 200 wide and a margin of 20
        // the anchor is -0.1, so its left edge lies at x 20 in a picture 240 wide.
        candyHead->setAnchorPoint({-kPictureMargin / size.width, -kPictureMargin / size.height});
        NodePicture::save(candyHead, {size.width + 2 * kPictureMargin, size.height + 2 * kPictureMargin}, name);
        // Back to the centred anchor the head was built with. The screen can stay open if moveOn
        // finds no next screen, and the head must then sit where it was.
        candyHead->setAnchorPoint({0.5f, 0.5f});
        candyHead->setPosition(position);
    }
    // The stick is stored under the picture's name without its extension, so "a.png" gives the key
    // "a".
    const std::string key = name.substr(0, name.rfind('.'));
    auto* stick = dynamic_cast<Sprite*>(findNode("stickdec"));
    if (stick && stick->getTexture()) FoodData::saveStickPath(key, stick->getTexture()->getPath());
}

void DecorationLayer::moveOn() {
    // The save name tells which lollipop this is, and so whether a candy box is waiting below.
    const std::string& name = FoodData::getSaveFileName();
    // The second and third lollipops are decorated from the candy box, pushed over it.
    if (name == FoodData::savedPictureFile(FoodData::lollipopName(1)) ||
        name == FoodData::savedPictureFile(FoodData::lollipopName(2))) {
        Director::getInstance()->popScene(); // back to the candy box below
        return;
    }
    // The screen is created from its registered name, so its class need not be included here. The
    // cast gives null both for an unknown name and for an object that is not a Node.
    auto* next = dynamic_cast<Node*>(DynObject::createDynObject(kNextScreen));
    if (!next) {
        log::warn(kTag, std::string("no screen is registered as \"") + kNextScreen + "\": staying here");
        return;
    }
    Scene* scene = Scene::create();
    scene->addChild(next);
    Director::getInstance()->replaceScene(TransitionFade::create(0.8f, scene, kFadeColour));
}

// Starts over with a newly created layer in a new scene, so no coating, stick or stamped piece has
// to be undone one by one.
void DecorationLayer::reset() {
    sounds().playEffect(kResetSound);
    DecorationLayer* fresh = DecorationLayer::create();
    Scene* scene = Scene::create();
    if (fresh) scene->addChild(fresh);
    Director::getInstance()->replaceScene(scene);
}
