/*
 * Runs the pouring screen from the first fly-in to the page turn. The scene's nodes are checked
 * once while it is set up, and play starts only if they are there, so later steps use the required
 * nodes without testing them again. From then on timed actions and callbacks drive it: an
 * ingredient's entrance arms its DragFall, startFall plays the pour on the node in the bowl and
 * then sends the end event, and fallEnd clears the ingredient away. The inherited fallCount
 * decides what follows: the second pour brings the basket strip, whose tapped basket becomes the
 * third ingredient, and the third leads to the next screen. Touch input goes off when a pour or a
 * basket's flight begins, and a later callback has to switch it on again.
 */
#include "AddIngredients.h"

#include "FoodData.h"
#include "particleLayer.h"

#include "components/DragFall.h"
#include "components/EyesComponent.h"
#include "components/MoveHideShade.h"
#include "helpers/ActionHelper.h"
#include "helpers/BezierCreator.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "strips/EventSprite.h"
#include "strips/MyScollView.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <filesystem>

using namespace engine;

IMPLEMENT_DYNCLASS(AddIngredients)

namespace {
const char* const kLogTag = "AddIngredients";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kPourDoneSound = "sound/general/loading_3.mp3";
const char* const kBasketBack = "PNG/2/basket1.png";
const char* const kBasketFront = "PNG/2/basket0.png";

// The nodes without which the screen cannot be played.
const char* const kRequiredNodes[] = {"bowl",  "hand",   "water",  "sugar",     "waterInbowl",     "sugarInbowl",
                                      "limit", "flavor", "flavorUp", "flavorContainer", "eye0", "eye1"};

constexpr float kStripScale = 0.8f;
constexpr float kStripSpace = 20;
constexpr float kStripSlide = 400; // the baskets slide in from the right as the strip lands
constexpr float kStripTopGap = 15;

// The result is in the node's own coordinates: right as the place of a child or as input to the
// node's convertToWorldSpace, wrong as a place beside the node. A node of 100 by 60 gives {50,
// 30}.
Vec2 centreOf(Node* node) {
    Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

// A second sprite showing what `picture` shows.
Sprite* copyOf(Sprite* picture) {
    // A sprite with a frame is copied through that frame. Otherwise texture, rectangle and
    // rotation flag are passed on together, so that a part cut from a larger texture stays the
    // same part.
    if (SpriteFrame* frame = picture->getCurrentSpriteFrame()) return Sprite::createWithSpriteFrame(frame);
    return Sprite::createWithTexture(picture->getTexture(), picture->getTextureRect(), picture->isTextureRectRotated());
}
} // namespace

// --- the basket strip's items ------------------------------------------------------------------------------------

FlavorAdapter* FlavorAdapter::create(std::vector<std::string> filePath) {
    // The nothrow form gives createInitialised a null pointer when memory runs out, instead of
    // throwing.
    return engine::createInitialised(new (std::nothrow) FlavorAdapter(std::move(filePath)));
}

// The back is the item itself and the other two pictures are its children, so hiding or moving the
// item takes the whole basket along. A contents or front picture that cannot be loaded leaves a
// plainer basket; without the back there is no item.
Ubo::EventSprite* FlavorAdapter::getItem(unsigned long index) {
    // An index equal to the count is refused too: five paths allow 0 to 4.
    if (index >= filePath.size()) {
        log::error(kLogTag, "no basket " + std::to_string(index) + " of " + std::to_string(filePath.size()));
        return nullptr;
    }
    Ubo::EventSprite* item = Ubo::EventSprite::create(kBasketBack);
    if (!item) return nullptr;
    // The stem drops folder and extension: "PNG/2/basket_banana.png" becomes "basket_banana".
    item->setName(std::filesystem::path(filePath[index]).stem().string());
    const Vec2 centre = centreOf(item);
    if (Sprite* contents = Sprite::create(filePath[index])) {
        contents->setPosition(centre + Vec2{5, 5});
        item->addChild(contents);
    }
    if (Sprite* front = Sprite::create(kBasketFront)) {
        front->setPosition(centre);
        item->addChild(front);
    }
    return item;
}

// --- set-up ------------------------------------------------------------------------------------------------------

AddIngredients* AddIngredients::create() {
    return engine::createInitialised(new (std::nothrow) AddIngredients());
}

// An incomplete scene still returns true, which keeps the screen alive so that it can be left.
// What holds back the play is sceneComplete, tested in onEnterTransitionDidFinish.
bool AddIngredients::init() {
    if (!BaseMakeLayer::init()) return false;
    attachStudioLayer(kSceneFile);
    // Gaps are gathered before anything is logged, so one line names them together: without the
    // bowl and the second eye it holds "bowl, eye1".
    std::string missing;
    for (const char* name : kRequiredNodes)
        if (!findNode(name)) missing += std::string(missing.empty() ? "" : ", ") + name;
    // The stream is looked up as a child of "flavor" because flavorLanded fetches it that way.
    // When "flavor" itself is missing, both names are listed.
    if (!findNode("flavor") || !findNode("flavor")->getChildByName("particle"))
        missing += std::string(missing.empty() ? "" : ", ") + "flavor/particle";
    sceneComplete = missing.empty();
    if (!sceneComplete) {
        // Only the home button (if any) and the back key work: the player can still leave.
        log::error(kLogTag, std::string(kSceneFile) + " lacks " + missing + ": the ingredients cannot be added");
    }
    // These lookups are tested because an incomplete scene gets here as well.
    for (const char* name : {"bowl", "sugar", "water"})
        if (Node* node = findNode(name)) node->setVisible(false);
    if (studioLayer) {
        finger = studioLayer->getNodeByName("finger");
        if (finger) finger->setVisible(false);
    }
    // flavorClicked gives the chosen basket 2, one above the bowl, so a change here has to keep
    // that order.
    if (Node* bowl = findNode("bowl")) bowl->setLocalZOrder(1);
    return true;
}

void AddIngredients::touchEnd(ui::Widget*) {}

void AddIngredients::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    // A new lollipop starts.
    FoodData::clearDecoration();
    // The data is made fresh before the completeness test, so it also happens on a scene that
    // cannot be played.
    FoodData::initData();
    if (!sceneComplete) return;
    // The accelerometer's readings reach the tilt components whenever the device sends them.
    startHand();
    cutSugarToTheBag();
    showBowl();
    // Both delays count from the same moment, so the sugar sets off 0.3 s after the water whether
    // or not the water has arrived.
    ActionHelper::delayFunc(0.3f, this, [this] { waterEnters(); });
    ActionHelper::delayFunc(0.6f, this, [this] { sugarEnters(); });
}

void AddIngredients::startHand() {
    ActionHelper::raiseAndWiggleHand(findNode("hand"));
}

// Puts a node named "inner" into the bag; startFall looks for that name below the poured
// ingredient and slides the node out. Without a "sugarInner" sprite the bag stays as the scene
// made it.
void AddIngredients::cutSugarToTheBag() {
    auto* bag = dynamic_cast<Sprite*>(findNode("sugarInner"));
    if (!bag) return;
    Sprite* stencil = copyOf(bag);
    Sprite* inner = copyOf(bag);
    ClippingNode* clip = ClippingNode::create(stencil);
    // Tested before the bag is changed, so a failure leaves its own picture showing.
    if (!stencil || !inner || !clip) return;
    // The bag's own picture gives way to a copy that can slide out and stays cut to the bag's shape.
    bag->setCascadeOpacityEnabled(false);
    // Cascading had to go off first: with it on, opacity 0 would also reach the clip added below
    // and hide the copy.
    bag->setOpacity(0);
    // The clip stays at the bag's lower left corner, so the bag's centre is the right place for
    // both stencil and copy. At rest the copy fills the stencil exactly and looks like the
    // untouched bag.
    stencil->setPosition(centreOf(bag));
    // Stencil pixels with an alpha above 0.01 let the copy through. This makes the cut follow the
    // bag's outline; without it the whole rectangle of the picture would count.
    clip->setAlphaThreshold(0.01f);
    inner->setPosition(centreOf(bag));
    inner->setName("inner");
    clip->addChild(inner);
    bag->addChild(clip);
}

// --- water and sugar ---------------------------------------------------------------------------------------------

void AddIngredients::waterEnters() {
    Node* water = findNode("water");
    // The counted pointer is captured by the landing callback, which keeps the component alive for
    // the length of the flight.
    RefPtr<DragFall> pour = createDraOperate(water);
    // Disabled before the water becomes visible and enabled by the landing callback, so it cannot
    // be dragged while the flight still moves it.
    pour->setEnabled(false);
    pour->setNeedGravity(true);
    water->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    // The destination is the place the scene file gives the water, read before the flight begins.
    ActionHelper::showBezier(water, water->getPosition(), ActionHelper::kLeft, [pour] { pour->setEnabled(true); }, 1.25f);
}

// The same entrance from the other side. As the later of the two, its landing also brings the eyes
// and the drag prompt.
void AddIngredients::sugarEnters() {
    Node* sugar = findNode("sugar");
    RefPtr<DragFall> pour = createDraOperate(sugar);
    pour->setEnabled(false);
    pour->setNeedGravity(true);
    sugar->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(sugar, sugar->getPosition(), ActionHelper::kRight, [this, pour] {
        eyesPopIn();
        pour->setEnabled(true);
        startAddPrompt();
    }, 1.25f);
}

void AddIngredients::eyesPopIn() {
    for (int i = 0; i < 2; ++i) {
        Node* eye = findNode("eye" + std::to_string(i));
        auto popIn = [eye] {
            const Vec2 home = eye->getPosition();
            const Size visible = Director::getInstance()->getVisibleSize();
            const Vec2 origin = Director::getInstance()->getVisibleOrigin();
            // setPosition works in the parent's coordinates, so the right edge of the visible area
            // is converted into them; just its x is used.
            float rightEdge = eye->getParent()->convertToNodeSpace({origin.x + visible.width, 0}).x;
            eye->setScale(0.3f);
            eye->setPosition({rightEdge, home.y - 60});
            // Move and growth share the same 0.6 s. The EyesComponent is added when the move has
            // ended, so it does not act on an eye that is still on its way.
            eye->runAction(Spawn::create(
                {Sequence::create({easeElasticOut(MoveTo::create(0.6f, home), 0.3f),
                                   CallFunc::create([eye] { eye->addComponent(EyesComponent::create()); })}),
                 easeElasticOut(ScaleTo::create(0.6f, 1.0f), 0.3f)}));
        };
        // The second eye follows 0.1 s after the first, as 0.1f * 1.
        if (i == 0) popIn();
        else ActionHelper::delayFunc(0.1f * i, this, popIn);
    }
}

void AddIngredients::startAddPrompt() {
    Node* limit = findNode("limit");
    if (!finger || !finger->getParent()) return;
    const Vec2 p0 = finger->getPosition();
    // "limit" and the finger may have different parents, so the goal goes through world space into
    // the coordinates in which the finger is placed.
    const Vec2 p3 = finger->getParent()->convertToNodeSpace(limit->getParent()->convertToWorldSpace(limit->getPosition()));
    Node* down = findNode("down");
    // The callbacks capture this local pointer and not the member, which could point elsewhere by
    // the time they run.
    Node* hand = finger;
    auto showDown = [down](bool shown) {
        return CallFunc::create([down, shown] {
            if (down) down->setVisible(shown);
        });
    };
    finger->setVisible(true);
    if (down) down->setVisible(true);
    // One round lasts 3.7 s: 1 s of movement with the mark "down" showing, then 2.7 s with both
    // gone. The finger disappears through its opacity and its visible flag stays set. From {500,
    // 300} the two control points are {360, 430} and {170, 390}.
    finger->runAction(RepeatForever::create(Sequence::create(
        {showDown(true), CallFunc::create([hand] { hand->setOpacity(255); }),
         BezierCreator::createAction({p0, p0 + Vec2{-140, 130}, p0 + Vec2{-330, 90}, p3}, 1.0f), showDown(false),
         CallFunc::create([hand] { hand->setOpacity(0); }), DelayTime::create(2.7f)})));
}

// --- pouring -----------------------------------------------------------------------------------------------------

FiniteTimeAction* AddIngredients::inBowlAction(Node* ingredient, Node*& inBowl) {
    // The name picks the steps, which startFall runs between the pour step and the end event, so
    // their length sets the length of the pour. A name without a case of its own gets the plain
    // appearance at the end.
    const std::string name = ingredient->getName();
    // Builds a new action at each call, because one action object cannot run on two nodes at the
    // same time.
    auto appear = [](float seconds) {
        return Sequence::create({Show::create(), Spawn::create({FadeTo::create(seconds, 255), ScaleTo::create(seconds, 1.0f)})});
    };
    if (name.find("sugar") != std::string::npos) {
        // A jump without displacement: the bag hops twice on the spot within 0.8 s. The test above
        // also lets through longer names that contain "sugar"; these hop 70 high instead of 45.
        ingredient->runAction(JumpBy::create(0.8f, {0, 0}, name == "sugar" ? 45.0f : 70.0f, 2));
        Node* fallEnd = ingredient->getChildByName("fallEnd");
        // "fallEnd" fades on its own, so the sequence does not wait for it: the sequence is over
        // after 0.7 + 0.5 = 1.2 s, the child's fade at 1.7 s.
        return Sequence::create({DelayTime::create(0.7f), CallFunc::create([fallEnd] {
                                     if (fallEnd) fallEnd->runAction(FadeTo::create(1.0f, 255));
                                 }),
                                 FadeTo::create(0.5f, 255)});
    }
    if (name == "water") {
        Node* second = findNode("waterInbowl1");
        // The second water node starts from inside the first one's sequence, so the two appear
        // together and are done after 0.8 + 1.2 = 2.0 s.
        return Sequence::create({DelayTime::create(0.8f), CallFunc::create([second, appear] {
                                     if (second) second->runAction(appear(1.2f));
                                 }),
                                 appear(1.2f)});
    }
    if (name == "flavor") {
        const std::vector<std::string> paths = FoodData::getInbowlPath();
        Node* sugarInbowl = findNode("sugarInbowl");
        Sprite* mixture = paths.empty() ? nullptr : Sprite::create(paths[0]);
        // Reached with an empty list as well as with an unreadable first picture. inBowl then
        // stays as it came in, and the plain appearance below is used.
        if (!mixture) {
            log::error(kLogTag, "no picture of the " + FoodData::getFlavor() + " mixture in the bowl");
        } else {
            mixture->setVisible(false);
            mixture->setPosition(centreOf(sugarInbowl));
            sugarInbowl->addChild(mixture);
            // The steps below change the mixture itself, so the caller must run them on it; this
            // is why inBowl is passed by reference.
            inBowl = mixture;
            // The first picture shows after 1.0 s and the others replace it 0.4 s apart: four
            // paths change the picture at 1.0, 1.4, 1.8 and 2.2 s.
            std::vector<FiniteTimeAction*> steps{DelayTime::create(1.0f), Show::create()};
            // The sprite flavorClicked adds under this name; null when its picture could not be
            // loaded.
            Node* flavorInner = findNode("flavorInner");
            for (std::size_t i = 1; i < paths.size(); ++i) {
                steps.push_back(DelayTime::create(0.4f));
                // The path is copied into the callback, since the list is local and gone when the
                // callback runs.
                steps.push_back(CallFunc::create([mixture, path = paths[i], i, flavorInner] {
                    mixture->setTexture(path);
                    if (i == 1 && flavorInner) flavorInner->setVisible(false); // the basket is empty now
                }));
            }
            return Sequence::create(steps);
        }
    }
    return appear(0.7f);
}

void AddIngredients::startFall(OrvComponent* component, OperateListner* listener) {
    BaseMakeLayer::startFall(component, listener);
    // Captured by the last step below, so the component still exists when the end event is sent
    // through it.
    RefPtr<DragFall> pour = dynamic_cast<DragFall*>(component);
    Node* ingredient = pour ? pour->getOwner() : nullptr;
    if (!ingredient) return;
    Node* inBowl = findNode(ingredient->getName() + "Inbowl");
    // Has to run before the null test: "water" finds "waterInbowl" by name, but for the flavour
    // the target may be set in here.
    FiniteTimeAction* inBowlSteps = inBowlAction(ingredient, inBowl);
    if (!inBowl) {
        log::error(kLogTag, "nothing in the bowl shows the " + ingredient->getName());
        // The screen itself carries the steps when nothing else can. Without a node to run them
        // the end event would not be sent and the game would stop at this pour.
        inBowl = this;
    }
    Node* inner = ingredient->findDescendantByName("inner");
    // Runs as the first step of the sequence. Input goes off here and comes back in the delayed
    // part of fallEnd.
    auto pourStep = CallFunc::create([this, inner] {
        setTouchInput(false);
        if (inner) inner->runAction(Sequence::create({DelayTime::create(0), MoveBy::create(1.0f, {-100, -74}), Hide::create()}));
    });
    inBowl->runAction(Sequence::create(
        {pourStep, inBowlSteps, CallFunc::create([pour] { pour->dispatcherEvent(FallThingfallEnd); })}));
}

void AddIngredients::fallEnd(OrvComponent* component, OperateListner* listener) {
    BaseMakeLayer::fallEnd(component, listener);
    // Holds the ingredient through the delay below. It may still have left the scene by then,
    // hence the test for a parent.
    RefPtr<Node> ingredient = component ? component->getOwner() : nullptr;
    const bool isFlavor = ingredient && ingredient->getName() == "flavor";
    ActionHelper::delayFunc(isFlavor ? 0.9f : 0.6f, this, [this, ingredient] {
        // Comes before the early return, so that a vanished ingredient does not leave the screen
        // without input.
        setTouchInput(true);
        if (!ingredient || !ingredient->getParent()) return;
        Node* bowl = findNode("bowl");
        // Both positions are compared in world space because the two nodes may have different
        // parents. The ingredient leaves on the side where it stands: at x 150 with the bowl at
        // 320 it goes left.
        const float x = ingredient->getParent()->convertToWorldSpace(ingredient->getPosition()).x;
        const float bowlX = bowl->getParent()->convertToWorldSpace(bowl->getPosition()).x;
        ingredient->runAction(RotateTo::create(0.6f, 0));
        ActionHelper::hide(ingredient.get(), x < bowlX ? ActionHelper::kLeft : ActionHelper::kRight, nullptr, true, 0.8f);
    });
    ActionHelper::delayFunc(0.3f, this, [] { SoundPlayer::getInstance()->playEffect(kPourDoneSound); });
    // fallCount is read after the base class has handled the event; this class does not change it.
    // Two stands for water and sugar in either order. At 1.2 s the second ingredient, sent off at
    // 0.6 s, has had 0.6 s to leave.
    if (fallCount == 2) ActionHelper::delayFunc(1.2f, this, [this] { showFlavorStrip(); });
    if (fallCount == 3) riseAndMoveOn();
}

// --- the flavour -------------------------------------------------------------------------------------------------

void AddIngredients::showFlavorStrip() {
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    // The width is divided by the scale that is applied below: a screen 640 wide gives a strip of
    // 800, which at 0.8 spans 640 again.
    Ubo::MyScollView* strip = Ubo::MyScollView::create(visible.width / kStripScale, kStripHeight);
    Node* holder = findNode("flavorContainer");
    if (!strip) return;
    // Must be set before createFlavors, which does nothing without it.
    flavorStrip = strip;
    strip->setSpace(kStripSpace);
    strip->setScale(kStripScale);
    holder->addChild(strip);
    strip->setDirection(ContainerScrollView::Direction::Horizontal);
    createFlavors();
    Node* baskets = strip->getContainer();
    // The MoveBy below adds the same distance again, so the baskets end exactly at their normal
    // place.
    baskets->setPosition(baskets->getPosition() - Vec2{kStripSlide, 0});
    setTouchInput(false);
    // The strip's position is the lower left of its view: its middle lands at half the width, 15 below the top.
    const Vec2 middle{origin.x + visible.width / 2, origin.y + visible.height - kStripTopGap - kStripHeight / 2};
    // With a view of 640 by 960 at the origin the middle is {320, 823}. The scaled strip is 640 by
    // 195.2, so its lower left goes to {0, 725.4}.
    const Vec2 lowerLeft = middle - Vec2{visible.width / 2, kStripHeight * kStripScale / 2};
    ActionHelper::showBackInOut(strip, holder->convertToNodeSpace(lowerLeft), ActionHelper::kTop, [this, baskets] {
        baskets->runAction(Sequence::create({MoveBy::create(0.5f, {kStripSlide, 0}),
                                             CallFunc::create([this] { setTouchInput(true); })}));
    }, 1.1f);
}

void AddIngredients::createFlavors() {
    if (!flavorStrip) return;
    const std::vector<std::string> flavors = FoodData::getAllFlavor();
    std::vector<std::string> files;
    // Names and files stay in step: the index of a basket, a flavour and a file is the same, which
    // flavorClicked relies on.
    for (const std::string& name : flavors) files.push_back("PNG/2/basket_" + name + ".png");
    FlavorAdapter* adapter = FlavorAdapter::create(files);
    if (!adapter) return;
    flavorStrip->changeAdapter(adapter);
    // The handler keeps its own copies of both lists, because it runs long after this method has
    // returned.
    adapter->setItemClick([this, flavors, files](Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView*) {
        flavorClicked(item, index, flavors, files);
    });
}

void AddIngredients::flavorClicked(Ubo::EventSprite* item, unsigned long index, const std::vector<std::string>& flavors,
                                   const std::vector<std::string>& files) {
    if (!item || index >= flavors.size() || index >= files.size()) return;
    // Chosen once. (The strip calls a copy of the handler, so replacing it here is safe.)
    if (flavorStrip && flavorStrip->getAdapter()) flavorStrip->getAdapter()->setItemClick(nullptr);
    // Set before the jump starts: the particle picture and the pictures in the bowl are fetched
    // later and depend on it.
    FoodData::setFlavor(flavors[index]);
    setTouchInput(false);
    // The basket vanishes from the strip while "flavor" appears over the same spot, so the player
    // sees one basket set off.
    item->setVisible(false);

    Node* flavor = findNode("flavor");
    // Read before the node is moved onto the basket; the scene's own position is the goal of the
    // jump.
    const Vec2 pourPlace = flavor->getPosition();
    if (Sprite* contents = Sprite::create(files[index])) {
        contents->setPosition(centreOf(flavor));
        // inBowlAction finds the contents by this name and hides them during the pour. The z order
        // of -1 puts them behind the picture of "flavorUp".
        contents->setName("flavorInner");
        findNode("flavorUp")->addChild(contents, -1);
    }
    // The centre is in the basket's own coordinates, so the basket converts it, not the basket's
    // parent.
    flavor->setPosition(flavor->getParent()->convertToNodeSpace(item->convertToWorldSpace(centreOf(item))));
    flavor->setVisible(true);
    flavor->setLocalZOrder(2);
    float stripScale = kStripScale;
    if (flavorStrip) {
        stripScale = flavorStrip->getScale();
        ActionHelper::hide(flavorStrip, ActionHelper::kTop, nullptr, true, 0.8f);
        flavorStrip = nullptr; // the scene graph lets it go when it has left
    }
    // Starts at the size the basket had in the strip and grows to full size during the jump.
    flavor->setScale(stripScale);
    flavor->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.7f, 1.0f), JumpTo::create(0.7f, pourPlace, 150, 1)}),
                                        CallFunc::create([this] { flavorLanded(); })}));
}

void AddIngredients::flavorLanded() {
    setTouchInput(true);
    Node* flavor = findNode("flavor");
    // Made after the jump, so unlike water and sugar it needs no disabled phase.
    DragFall* pour = createDraOperate(flavor);
    if (!pour) return;
    pour->setNeedGravity(true);
    // It is over its target already: the pour pose, the tilt prompt and the bowl's opening start at once.
    pour->setTargetRect(worldRect(flavor));
    if (MoveHideShade* mover = pour->getMover()) mover->dispatcherEvent(ComponentTouchMove);
    // Gives the stream the picture of the chosen flavour. If the picture cannot be loaded, the
    // stream keeps the one from the scene.
    if (auto* stream = flavor->getChildByName<ParticleSystem>("particle"))
        if (Texture2D* picture = TextureCache::getInstance().addImage(FoodData::getFlavorParticlePath())) stream->setTexture(picture);
}

// --- the end -----------------------------------------------------------------------------------------------------

void AddIngredients::riseAndMoveOn() {
    // A new action for each call, since bowl and rim need one of their own. Equal steps and an
    // equal delay keep the two together.
    auto rise = [] { return Spawn::create({ScaleTo::create(0.7f, 1.1f), MoveBy::create(0.7f, {0, 50})}); };
    // The rim rises with the bowl: left behind, it would hang 50 below it until the page turns.
    if (Node* bowlUp = findNode("bowlUp")) bowlUp->runAction(Sequence::create({DelayTime::create(1.0f), rise()}));
    // The bowl waits 1.0 s and rises for 0.7 s, then the burst starts, and 0.7 s later, at 2.4 s,
    // the page turns.
    findNode("bowl")->runAction(Sequence::create({DelayTime::create(1.0f), rise(), CallFunc::create([this] {
                                                      if (particleLayer* burst = particleLayer::create()) addChild(burst, 100);
                                                  }),
                                                  DelayTime::create(0.7f), CallFunc::create([this] { moveOn(); })}));
}

void AddIngredients::moveOn() {
    // Made before the scene is replaced, so a failure leaves this screen as it is. The cast also
    // refuses a registered class that is not a step layer.
    auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kNextScreen));
    if (!next) {
        // Null can mean two things, so the registry is asked again to tell an unknown name from a
        // screen that could not be made.
        const bool known = DynObject::findClassInfo(kNextScreen) != nullptr;
        log::warn(kLogTag, std::string(known ? "the screen \"" : "no screen is registered as \"") + kNextScreen +
                               (known ? "\" could not be made" : "\"") + ": staying here");
        return;
    }
    Scene* scene = Scene::create();
    scene->addChild(next);
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
}
