/*
 * Runs the candy box screen, where the player drops candies into two compartments and opens a
 * further screen to make more lollipops for two places. Choosing a candy kind creates the two
 * piles if there are none yet and gives them their pictures; taps then reach the piles directly or
 * through a place that passes them on. Opening the lollipop screen pushes it over this one, so box
 * and piles stay alive, and the file name kept in FoodData tells on return which place to fill. A
 * place counts as filled when its "stick" is visible, and several steps read this as their state.
 * Leaving through the next button writes the piles to pictures and goes on through the ad
 * interlude.
 */
#include "CandyBoxDecoration.h"

#include "AddSprinkle.h"
#include "EyesEntrance.h"
#include "FoodData.h"

#include "ads/AdLoadingLayerBase.h"
#include "helpers/ActionHelper.h"
#include "helpers/NodePicture.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "strips/MyScollView.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/events/Touch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

#include <functional>

using namespace engine;

namespace {
const char* const kLogTag = "CandyBoxDecoration";
const char* const kSceneFile = "lollipopBoxDecoration.csb";
const char* const kCandySheet = "PNG/8/candy1/candy1.plist";
const char* const kCategory = "candy1";
const char* const kMarkerPicture = "ui/dec/bg_up.png";
const char* const kLollipopScreen = "DecorationLayer";
const char* const kEatingScreen = "EatLayer";
// The order counts: placePoses is filled by the index in this array and read the same way in
// settlePlace.
const char* const kPlaces[2] = {"candy1", "candy2"};

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kPlacedSound = "sound/general/draw_success.mp3";
const char* const kDropSound = "sound/general/decoration_sprinkle.mp3";
const char* const kResetSound = "sound/7.reset.mp3";
const char* const kBurst = "particles/decorateParticle.plist";

// A returning lollipop starts from this screen point, far off to the right.
const Vec2 kFlyInStart{1300, 800};
constexpr float kPlaceFlyTime = 1.0f;
constexpr int kBurstZOrder = 50;
constexpr float kStripHeight = 114;
constexpr float kStripSideRoom = 30;
constexpr float kStripSpace = 20;
constexpr float kStripTopMargin = 20;
// The eating screen comes in through this colour.
constexpr Color3B kFadeColour{47, 150, 180};
constexpr float kFadeTime = 0.8f;

SoundPlayer& sounds() { return *SoundPlayer::getInstance(); }

bool isPlace(const std::string& name) { return name == kPlaces[0] || name == kPlaces[1]; }

// Cuts at the last dot: "candy1.png" gives "candy1", "a.b.png" gives "a.b", and a name without a
// dot comes back unchanged.
std::string withoutExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The picture the lollipop screen saved, read from the file as it is now (a cached older picture of that name is
// dropped first). False, with a warning, when there is no such file: the sprite keeps its picture.
bool showSavedPicture(Sprite* sprite, const std::string& name) {
    if (!sprite) return false;
    Texture2D* picture = NodePicture::load(name);
    if (!picture) {
        log::warn(kLogTag, "no lollipop picture " + NodePicture::writablePath(name) + "; its place keeps the scene's picture");
        return false;
    }
    sprite->setTexture(picture);
    return true;
}

// The bounding box of the landing area `limit` in the coordinates of the compartment `box`, where the candy pile
// sits at the origin.
Rect landingRect(const Node* limit, const Node* box) {
    // The bounding box is in the coordinates of the parent of `limit`, so with the box as parent
    // it is the answer already.
    Rect rect = limit->getBoundingBox();
    const Node* parent = limit->getParent();
    if (!parent || parent == box) return rect;
    // Two opposite corners go through world space, which carries shifts and scales between the
    // nodes. With a parent shifted by {20, 10} inside the box, {5, 5, 100, 40} becomes {25, 15,
    // 100, 40}. A rotation in between would need all four corners.
    const Vec2 lower = box->convertToNodeSpace(parent->convertToWorldSpace(rect.origin));
    const Vec2 upper = box->convertToNodeSpace(parent->convertToWorldSpace({rect.getMaxX(), rect.getMaxY()}));
    return {lower.x, lower.y, upper.x - lower.x, upper.y - lower.y};
}
// A compartment's candy pile that leaves a touch beginning on an empty place to that place: the front compartment
// is drawn over the places, so it would see their taps first, and the place hands a tap away from its spot on to
// both piles itself. No pile takes one tap twice, and a tap that opens the lollipop screen drops nothing.
class CompartmentPile : public AddSprinkle {
public:
    using PlaceTest = std::function<bool(Vec2 worldPoint)>;
    static CompartmentPile* create(PlaceTest onOpenPlace) {
        return createInitialised(new (std::nothrow) CompartmentPile(std::move(onOpenPlace)));
    }
    bool touchBegan(Touch* touch, Event* event) override {
        // Returning false leaves the touch unclaimed for the place. With an empty test the pile
        // behaves like a plain AddSprinkle.
        if (onOpenPlace && onOpenPlace(touch->getLocation())) return false;
        return AddSprinkle::touchBegan(touch, event);
    }

private:
    explicit CompartmentPile(PlaceTest test) : onOpenPlace(std::move(test)) {}
    PlaceTest onOpenPlace;
};
} // namespace

IMPLEMENT_DYNCLASS(CandyBoxDecoration)

CandyBoxDecoration::CandyBoxDecoration() { categories = {kCategory}; }

CandyBoxDecoration* CandyBoxDecoration::create() {
    return engine::createInitialised(new (std::nothrow) CandyBoxDecoration());
}

// Without the scene file studioLayer stays null, which the later entry points test before they use
// it.
bool CandyBoxDecoration::init() {
    if (!BaseStepLayer::init()) return false;
    frontSprinkle = backSprinkle = nullptr;
    if (!attachStudioLayer(kSceneFile)) return true; // the studio layer logged it; an empty screen
    Node* box = studioLayer->getNodeByName("cotainer");
    if (box) {
        Layer* extra = Layer::create();
        extra->setContentSize(box->getContentSize());
        extra->setName("extralayer");
        box->addChild(extra);
    }
    // The inherited pointer is replaced just when the scene has such a node.
    if (Node* prompt = studioLayer->getNodeByName("finger")) finger = prompt;
    selectionMarker = Sprite::create(kMarkerPicture);
    placeFirstLollipop();

    if (Node* backdrop = studioLayer->getNodeByName("icon_bg")) {
        const Size room = backdrop->getContentSize();
        strip = Ubo::MyScollView::create(room.width - kStripSideRoom, kStripHeight);
        if (strip) {
            strip->setSpace(kStripSpace);
            strip->setMarginTop(kStripTopMargin);
            strip->setDirection(ContainerScrollView::Direction::Horizontal);
            // The strip's position is the lower left of its view: its middle goes to the backdrop's middle.
            const Size view = strip->getViewSize();
            // A backdrop 600 wide gives a view of 570, placed at x = 15, which leaves 15 free on
            // either side.
            strip->setPosition({(room.width - view.width) / 2, (room.height - view.height) / 2});
            backdrop->addChild(strip);
        }
    } else {
        log::warn(kLogTag, std::string(kSceneFile) + " has no \"icon_bg\": no strip of candy kinds");
    }
    // Taken while the places still stand as the scene file has them. settlePlace goes back to
    // these values, so they must not be read once a flight has begun.
    for (int i = 0; i < 2; ++i)
        if (Node* place = studioLayer->getNodeByName(kPlaces[i]))
            placePoses[i] = {place->getPosition(), place->getRotation(), {place->getScaleX(), place->getScaleY()}};

    // Out of sight until they fly in: the box, and the buttons that come with it.
    for (const char* name : {"cotainer", "btn_next", "btn_reset"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    return true;
}

// A missing sprite or picture costs a warning and no more; the box still opens.
void CandyBoxDecoration::placeFirstLollipop() {
    Node* place = studioLayer->getNodeByName("candy0");
    auto* head = place ? dynamic_cast<Sprite*>(place->findDescendantByName("candy")) : nullptr;
    if (!head) {
        log::warn(kLogTag, std::string(kSceneFile) + " has no sprite \"candy\" in \"candy0\"");
        return;
    }
    showSavedPicture(head, FoodData::getSaveFileName());
}

// Runs on the first entry and again when the lollipop screen is popped, so its steps must bear
// repeating: a filled place is not welcomed twice, and the box flies in just while it is hidden.
void CandyBoxDecoration::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    if (!studioLayer) return;
    loadCandySheet();
    showStickOf(withoutExtension(FoodData::getSaveFileName()));
    welcomeReturningLollipop();
    if (Node* box = studioLayer->getNodeByName("cotainer"); box && !box->isVisible()) boxIn();
}

void CandyBoxDecoration::loadCandySheet() {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // Has to come before the sheet is loaded: afterwards its new frames, not yet held by any
    // sprite, would be dropped as unused.
    frames.removeUnusedSpriteFrames();
    frames.addSpriteFramesWithFile(kCandySheet); // logs its own failure
}

void CandyBoxDecoration::showStickOf(const std::string& placeName) {
    // A name without a node of its own, or a node without a stick, changes nothing.
    Node* place = studioLayer->getNodeByName(placeName);
    auto* stick = place ? dynamic_cast<Sprite*>(place->findDescendantByName("stick")) : nullptr;
    if (stick) stick->setTexture(FoodData::getStickPath(placeName)); // logs a missing picture
}

// Back from the lollipop screen with a further lollipop: it flies into its place, once.
void CandyBoxDecoration::welcomeReturningLollipop() {
    const std::string& saved = FoodData::getSaveFileName();
    const std::string placeName = withoutExtension(saved);
    // Any other name, such as that of a lollipop not meant for one of the two places, ends here.
    if (!isPlace(placeName)) return;
    auto* place = studioLayer->getNodeByName<ui::Widget>(placeName);
    Node* stick = place ? place->findDescendantByName("stick") : nullptr;
    // A visible stick marks the place as filled, so a second return with the same name does not
    // start the flight again.
    if (!stick || stick->isVisible()) return;
    stick->setVisible(true);
    // The place's own picture goes; its lollipop shows.
    place->setCascadeOpacityEnabled(false);
    place->setOpacity(0);
    // Disabling takes the place out of isOnOpenPlace, so from now on a tap over it can reach the
    // piles.
    place->setEnabled(false);
    showSavedPicture(dynamic_cast<Sprite*>(place->findDescendantByName("candy")), saved);
    flyIntoPlace(place);
}

void CandyBoxDecoration::flyIntoPlace(Node* place) {
    // Position and turn are read before the place is moved off screen; they are the goal of the
    // flight.
    const Vec2 home = place->getPosition();
    const float turn = place->getRotation();
    Node* parent = place->getParent();
    // The start is a screen point, so it is converted into the coordinates in which the place is
    // positioned.
    place->setPosition(parent ? parent->convertToNodeSpace(kFlyInStart) : kFlyInStart);
    place->setRotation(0);
    place->setVisible(false);
    // The burst hangs on the end of the move. Showing and spinning run as a separate action of the
    // same length.
    place->runAction(Sequence::create(
        {easeExponentialOut(MoveTo::create(kPlaceFlyTime, home)), CallFunc::create([this, place] { burstAt(place); })}));
    // The rotation was set to 0 above, so turning by its old value plus one full circle ends at
    // the old angle: 15 becomes 375, which looks like 15.
    place->runAction(Spawn::create({Show::create(), easeExponentialOut(RotateBy::create(kPlaceFlyTime, turn + 360))}));
}

void CandyBoxDecoration::burstAt(Node* place) {
    if (ParticleSystem* burst = ParticleSystem::create(kBurst)) {
        const Size size = place->getContentSize();
        // The burst belongs to the screen and not to the place, so the centre of the place goes
        // through world space into the screen's coordinates. It is therefore not scaled or turned
        // with the place.
        burst->setPosition(convertToNodeSpace(place->convertToWorldSpace({size.width / 2, size.height / 2})));
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, kBurstZOrder);
    }
    sounds().playEffect(kPlacedSound);
}

// First entry: the eyes pop in, the box flies in from the left with its buttons from the right, then the strip of
// candy kinds slides in.
void CandyBoxDecoration::boxIn() {
    Node* box = studioLayer->getNodeByName("cotainer");
    EyesEntrance::popInFromRight(studioLayer, EyesEntrance::kFromAbove);
    sounds().playEffect(kFlyInSound);
    ActionHelper::showBezier(
        box, box->getPosition(), ActionHelper::kLeft,
        [this] {
            // Runs when the box has landed, so the strip of candy kinds is filled after the flight
            // and not during it.
            if (Node* shade = studioLayer->getNodeByName("shade")) shade->setVisible(true);
            creatIcon(0);
            showCatagore();
        },
        1.25f);
    // This flag is also what onEnterTransitionDidFinish tests: once the box is visible, coming
    // back does not repeat the entrance.
    box->setVisible(true);
    for (const char* name : {"btn_next", "btn_reset"}) {
        Node* button = studioLayer->getNodeByName(name);
        if (!button) continue;
        ActionHelper::showBackInOut(button, button->getPosition(), ActionHelper::kRight, nullptr, 1.1f);
        button->setVisible(true);
    }
}

std::vector<std::string> CandyBoxDecoration::getIconPath(const std::string& category) {
    return FoodData::getIconPath(category);
}

void CandyBoxDecoration::freeClick(Ubo::EventSprite*, unsigned long index, Ubo::MyScollView*) {
    if (!studioLayer) return;
    // The piles are made at the first choice of a kind. Later choices change just the pictures for
    // the next drops, and candies already lying there stay.
    if (!frontSprinkle && !backSprinkle) createSprinkles();
    const std::vector<std::string> candies = FoodData::getDecorationPath(kCategory, static_cast<int>(index));
    for (AddSprinkle* pile : {frontSprinkle.get(), backSprinkle.get()})
        if (pile) pile->setSprinklePath(candies);
    showDropPrompt();
}

// Answers for the piles whether a touch belongs to a place. A place must be enabled, shown and
// under the point; the test covers its whole hit area, and placeTapped later sorts out how close
// to the spot the tap was.
bool CandyBoxDecoration::isOnOpenPlace(Vec2 worldPoint) const {
    for (const char* name : kPlaces) {
        auto* place = studioLayer->getNodeByName<ui::Widget>(name);
        if (place && place->isEnabled() && place->isShownOnScreen() && place->hitTest(worldPoint)) return true;
    }
    return false;
}

void CandyBoxDecoration::createSprinkles() {
    auto onOpenPlace = [this](Vec2 worldPoint) { return isOnOpenPlace(worldPoint); };
    Node* front = studioLayer->getNodeByName("box1_2");
    Node* frontLimit = studioLayer->getNodeByName("limi0");
    if (front && frontLimit) {
        frontSprinkle = CompartmentPile::create(onOpenPlace);
        // A pile's coordinates are those of its compartment, so the landing area is converted into
        // the compartment's before it is handed over.
        frontSprinkle->setInParentRect(landingRect(frontLimit, front));
        // The front pile alone gets a callback, so a tap that drops candies into both compartments
        // sounds once.
        frontSprinkle->paintCallback = [this](Touch*) {
            stopPrompt(); // the finger and the pulsing mark "down"
            sounds().playEffect(kDropSound);
        };
        front->addChild(frontSprinkle.get());
    } else {
        log::warn(kLogTag, std::string(kSceneFile) + " lacks \"box1_2\" or \"limi0\": no front compartment");
    }
    Node* back = studioLayer->getNodeByName("box");
    Node* backLimit = studioLayer->getNodeByName("limi1");
    if (back && backLimit) {
        backSprinkle = CompartmentPile::create(onOpenPlace);
        backSprinkle->setInParentRect(landingRect(backLimit, back));
        // The z order of -1 draws this pile behind the box's own picture, while the front pile is
        // drawn over its compartment.
        back->addChild(backSprinkle.get(), -1);
    } else {
        log::warn(kLogTag, std::string(kSceneFile) + " lacks \"box\" or \"limi1\": no back compartment");
    }
}

// The finger bobs over the pulsing mark "down": tap here.
void CandyBoxDecoration::showDropPrompt() {
    Node* down = studioLayer->getNodeByName("down");
    if (finger && down) {
        // The prompt starts again at each choice of a kind. Without stopping the old actions, the
        // endless ones would add up on the same node.
        finger->stopAllActions();
        Node* fingerParent = finger->getParent();
        // Mark and finger may have different parents, so the position goes through world space.
        const Vec2 world = down->getParent() ? down->getParent()->convertToWorldSpace(down->getPosition()) : down->getPosition();
        finger->setPosition(fingerParent ? fingerParent->convertToNodeSpace(world) : world);
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
    if (down) {
        down->stopAllActions();
        down->setScale(0);
        // One round takes 0.3 + 0.5 + 0.1 = 0.9 s. The first grows from 0, as set above; the later
        // ones grow from 0.3, to which the last step jumps without delay.
        down->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f),
                                                                DelayTime::create(0.1f), ScaleTo::create(0, 0.3f)})));
        down->setVisible(true);
    }
}

void CandyBoxDecoration::touchEnd(ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (!widget || !studioLayer) return;
    const std::string& name = widget->getName();
    // The name decides: a place goes on to the test of the spot, the next button saves and leaves.
    // Other widgets get just the handling of the base class.
    if (isPlace(name)) placeTapped(widget);
    else if (name == "btn_next") savePiles();
}

void CandyBoxDecoration::placeTapped(ui::Widget* place) {
    const Vec2 released = place->getTouchEndPosition();
    // The spot is given in the place's own coordinates, so it moves, turns and scales along with
    // the place.
    const Vec2 local = place->convertToNodeSpace(released);
    const float dx = local.x - kSpotX, dy = local.y - kSpotY;
    // Comparing squares saves the root, and a tap exactly on the edge still opens the screen: with
    // a radius of 50, an offset of 30 and 40 gives 2500, which is not greater than 2500.
    if (dx * dx + dy * dy > kSpotRadius * kSpotRadius) {
        // Away from the spot the tap is meant for the box behind the place.
        for (AddSprinkle* pile : {frontSprinkle.get(), backSprinkle.get()})
            if (pile) pile->paint(released);
        return;
    }
    openLollipopScreen(place->getName());
}

void CandyBoxDecoration::openLollipopScreen(const std::string& placeName) {
    // Made before anything here is changed, so a failure leaves places and file name as they were.
    auto* lollipop = dynamic_cast<Node*>(DynObject::createDynObject(kLollipopScreen));
    if (!lollipop) {
        log::warn(kLogTag, std::string("no screen is registered as \"") + kLollipopScreen + "\": staying here");
        return;
    }
    for (const char* name : kPlaces) {
        Node* other = studioLayer->getNodeByName(name);
        if (!other) continue;
        // Both places are settled, not just the tapped one, since the other may still be in its
        // flight when this scene is covered.
        settlePlace(other);
        // An empty place shows its own picture in full again. A filled one stays at opacity 0,
        // because its lollipop stands there instead.
        if (Node* stick = other->findDescendantByName("stick"); stick && !stick->isVisible()) other->setOpacity(255);
    }
    // Has to be set before the push: welcomeReturningLollipop reads this name to learn which place
    // to fill.
    FoodData::setSaveFileName(FoodData::savedPictureFile(placeName));
    Scene* scene = Scene::create();
    scene->addChild(lollipop);
    // Pushed and not replaced, so this scene with its piles waits underneath and is entered again
    // on return.
    Director::getInstance()->pushScene(scene);
}

void CandyBoxDecoration::settlePlace(Node* place) {
    place->stopAllActions();
    // Names other than the first place take the second pose, so this must be called with one of
    // the two places.
    const PlacePose& pose = placePoses[place->getName() == kPlaces[0] ? 0 : 1];
    place->setPosition(pose.position);
    place->setRotation(pose.rotation);
    place->setScale(pose.scale.x, pose.scale.y);
    // Stopping the actions can catch a flight before its Show step has run. A filled place would
    // then stay hidden for good, so it is shown here.
    if (Node* stick = place->findDescendantByName("stick"); stick && stick->isVisible()) place->setVisible(true);
}

void CandyBoxDecoration::savePiles() {
    Node* box = studioLayer->getNodeByName("box");
    // The front pile decides for both: without candies in it, the pictures of both piles are
    // dropped.
    if (frontSprinkle && frontSprinkle->getChildrenCount() > 0 && box) {
        // Each written beside the old one and renamed over it: a failed save keeps the old piles.
        const Size size{box->getContentSize().width, box->getContentSize().height + kPileHeadroom};
        // Both pictures get the same size, the box plus room above it for a pile that rises over
        // the rim, so they fit over each other.
        saveImage(frontSprinkle.get(), size, kFrontPile);
        saveImage(backSprinkle.get(), size, kBackPile);
    } else {
        // No candies in front: no piles to eat.
        NodePicture::forget(kFrontPile);
        NodePicture::forget(kBackPile);
    }
    // Set before the interlude is started, so that it is in place whenever the interlude ends. It
    // captures nothing and so does not depend on this screen, which leaves the stack inside it.
    AdLoadingLayerBase::loadingDoneCallback = [] {
        // Cleared first, so that a later interlude does not open the eating screen again. This can
        // end the life of the lambda while its body is still running, one more reason to keep it
        // free of captures.
        AdLoadingLayerBase::loadingDoneCallback = nullptr;
        // Made before the stack is emptied, so that a failure leaves the player on this screen.
        auto* eating = dynamic_cast<Node*>(DynObject::createDynObject(kEatingScreen));
        if (!eating) {
            log::warn(kLogTag, std::string("no screen is registered as \"") + kEatingScreen + "\": staying here");
            return;
        }
        Director* director = Director::getInstance();
        // Leaves the root alone on the stack. With the eating screen pushed on top, going back
        // from there leads to the root and not to this box.
        director->popToRootScene();
        Scene* scene = Scene::create();
        scene->addChild(eating);
        director->pushScene(TransitionFade::create(kFadeTime, scene, kFadeColour));
    };
    AdLoadingLayerBase::showInterlude();
}

// Empties the piles and nothing else: the lollipops in their places and the chosen candy kind
// remain.
void CandyBoxDecoration::reset() {
    const char* const limits[2] = {"limi0", "limi1"};
    AddSprinkle* piles[2] = {frontSprinkle.get(), backSprinkle.get()};
    for (int i = 0; i < 2; ++i) {
        if (!piles[i] || !studioLayer) continue;
        piles[i]->removeAllChildren();
        Node* limit = studioLayer->getNodeByName(limits[i]);
        // Setting the area again starts the pile anew at its bottom. Without this the next candies
        // would land at the height of those just removed.
        if (limit && piles[i]->getParent()) piles[i]->setInParentRect(landingRect(limit, piles[i]->getParent()));
    }
    // Plays even when there was no pile to empty.
    sounds().playEffect(kResetSound);
}
