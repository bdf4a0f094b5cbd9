/*
 * Builds a screen's common behaviour in stages that follow the layer's life cycle. init() finds or
 * makes the finger; onEnter() prepares the background and hides the fly-in buttons; once the
 * transition has finished, the back key and clicks are connected and the button animations start.
 * Clicks go through a static handler map shared by every screen before they reach the screen's own
 * touchEnd(). Entering may happen repeatedly on the same object, so positions and scales are
 * remembered from the first entrance and running actions are stopped before new ones start.
 */
#include "screens/BaseStepLayer.h"

#include "helpers/ActionHelper.h"
#include "helpers/KeyBackEvent.h"
#include "helpers/NodeHelper.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/FreeMemory.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

#include <algorithm>

using namespace engine;

std::function<bool()> BaseStepLayer::keyBack;
std::unordered_map<std::string, BaseStepLayer::ClickHandler>* BaseStepLayer::clickBtns = nullptr;

namespace {
// Searches depth first below `root`, which is not tested itself, and continues inside a node that
// matched. The child list is copied so that a visit which changes it does not invalidate the loop.
void forEachNamed(Node* root, const std::string& name, const std::function<void(Node*)>& visit) {
    if (!root) return;
    for (Node* child : std::vector<Node*>(root->getChildren())) {
        if (child->getName() == name) visit(child);
        forEachNamed(child, name, visit);
    }
}

// With the scale at zero, a later setVisible(true) alone does not bring the button back.
void hideMoreButton(Node* node) {
    node->setScale(0);
    node->setVisible(false);
}
} // namespace

void BaseStepLayer::insertBtnClick(const std::string& name, ClickHandler handler) {
    if (!handler) return;
    if (!clickBtns) {
        clickBtns = new std::unordered_map<std::string, ClickHandler>();
        clickBtns->max_load_factor(1.0f);
    }
    (*clickBtns)[name] = std::move(handler);
}

BaseStepLayer::BaseStepLayer() = default;

BaseStepLayer::~BaseStepLayer() {
    // -1 means that no loop is playing; an id left in the field is stopped with the screen.
    if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
}

bool BaseStepLayer::init() {
    if (!Layer::init()) return false;
    // A scene file attached by now supplies the finger, which stays null if it has no such node;
    // without one, hand.png is used.
    if (studioLayer) {
        finger = studioLayer->getNodeByName("finger");
    } else if (Sprite* hand = Sprite::create("hand.png")) {
        finger = hand;
        addChild(hand, 300);
    }
    if (finger) finger->setVisible(false);
    return true;
}

bool BaseStepLayer::attachStudioLayer(const std::string& fileName) {
    studioLayer = StudioLayer::create(fileName);
    if (!studioLayer) return false;
    addChild(studioLayer);
    return true;
}

void BaseStepLayer::touchEnd(ui::Widget*) {}

bool BaseStepLayer::onBack() { return keyBack ? keyBack() : false; }

// Opacity and rotation return to neutral for the next prompt, while position and scale stay as the
// last one left them.
void BaseStepLayer::stopPrompt() {
    if (!finger) return;
    finger->stopAllActions();
    finger->setVisible(false);
    finger->setOpacity(255);
    finger->setRotation(0);
}

void BaseStepLayer::changeHDPic(const std::string& nodeName, const std::string& suffix) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !studioLayer) return;
    Size frame = view->getFrameSize();
    if (std::max(frame.width, frame.height) < 2048) return;
    auto* sprite = studioLayer->getNodeByName<Sprite>(nodeName);
    if (!sprite || !sprite->getTexture()) return;
    const std::string hdName = nodeName + suffix;
    if (sprite->getChildByName(hdName)) return; // entered again: it is already there
    std::string path = sprite->getTexture()->getPath();
    auto dot = path.rfind('.');
    // The last dot must belong to the file name: in "a.b/bg" it lies in the folder part, so there
    // is no extension to put the suffix before.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return;
    // For example, "pics/bg.png" with suffix "_h" gives "pics/bg_h.png".
    std::string hdPath = path.substr(0, dot) + suffix + path.substr(dot);
    if (!FileUtils::fileExistsAt(hdPath)) return; // the normal picture stays
    Sprite* hd = Sprite::create(hdPath);
    if (!hd) return;
    hd->setName(hdName);
    // Half scale lets a picture of twice the size cover the same area: 2000 units wide becomes
    // 1000. As a child of the sprite, it also follows any later scaling of it.
    hd->setScale(0.5f);
    Size size = sprite->getContentSize();
    hd->setPosition({size.width / 2, size.height / 2});
    sprite->addChild(hd);
}

void BaseStepLayer::onEnter() {
    Layer::onEnter();
    changeHDPic("bg", "_h");
    if (!studioLayer) return;
    NodeHelper::coverVisibleArea(studioLayer->getNodeByName("bg"), backgroundGround);
    for (const std::string& name : flyInButtons)
        if (Node* button = studioLayer->getNodeByName(name)) button->setVisible(false);
}

void BaseStepLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The screen that left is let go of only after this call (the transition that turned the page still holds it),
    // so its pictures are purged on the next tick, when nothing but the cache holds them; the memory they took goes
    // back to the system.
    Director::getInstance()->getScheduler()->performInNextTick([] {
        TextureCache::getInstance().removeUnusedTextures();
        engine::returnFreeMemoryToSystem();
    });
    // The screen's own scene: at the end of a transition the running scene is still the transition.
    forEachNamed(getScene() ? getScene() : Director::getInstance()->getRunningScene(), "btn_more", hideMoreButton);
    // A screen uncovered again (a pushed scene popped) enters again: one registration, not one per entry.
    KeyBackEvent::getInstance()->removeEvent(this);
    KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
    if (!studioLayer) return;
    // Installed once, so a later entry keeps the callback, as it does one set elsewhere
    // beforehand.
    if (!studioLayer->clickCallback) {
        studioLayer->clickCallback = [this](ui::Widget* widget) {
            if (clickBtns) {
                auto it = clickBtns->find(widget->getName());
                if (it != clickBtns->end()) {
                    // The handler is copied before the call, so it may replace its own entry in
                    // the map while it runs.
                    auto handler = it->second;
                    handler(widget);
                    return;
                }
            }
            touchEnd(widget);
        };
    }
    flyInButtonsNow();
    if (Node* light = studioLayer->getNodeByName("btn_next_light")) {
        light->stopAllActions();
        light->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    }
    startNextButtonPulse();
}

void BaseStepLayer::onExit() {
    // The dispatcher serves the whole game, so input left off here would stay off on the next
    // screen. The flag limits this to a screen whose own last call switched it off.
    if (touchSwitchedOff) setTouchInput(true);
    Layer::onExit();
}

void BaseStepLayer::setTouchInput(bool enabled) {
    Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
    touchSwitchedOff = !enabled;
}

void BaseStepLayer::flyInButtonsNow() {
    float halfWidth = Director::getInstance()->getVisibleSize().width / 2;
    int k = 0;
    for (const std::string& name : flyInButtons) {
        Node* button = studioLayer->getNodeByName(name);
        if (!button) continue;
        // try_emplace keeps the position stored at the first entrance. On a later entry the button
        // may be in mid-flight, and its current position would be the wrong target.
        auto [known, firstEntrance] = flyInTargets.try_emplace(name, button->getPosition());
        Vec2 target = known->second;
        if (!firstEntrance) button->stopAllActions(); // the last fly-in may still be under way
        Vec2 world = button->getParent() ? button->getParent()->convertToWorldSpace(target) : target;
        // The side is chosen in world space: with a half width of 480, a button at 100 uses the
        // left, one at 900 the right, and one at exactly 480 the left.
        int side = world.x <= halfWidth ? ActionHelper::kLeft : ActionHelper::kRight;
        bool isMore = name == "btn_more";
        // Starts are 0.15 seconds apart: 0, 0.15, 0.3. Only buttons that were found advance `k`,
        // so a missing one leaves no gap.
        ActionHelper::delayFunc(0.15f * k, button, [button, target, side, isMore] {
            ActionHelper::showBackInOut(button, target, side, nullptr, 1.1f);
            button->setVisible(true);
            // Undoes the setVisible(true) just above, which applies to every button in the list.
            if (isMore) hideMoreButton(button);
        });
        ++k;
    }
}

void BaseStepLayer::startNextButtonPulse() {
    Node* next = studioLayer->getNodeByName("btn_next");
    if (!next) return;
    // A negative value means not yet read. Reading the scale again during a pulse could take 1.05
    // for the resting size, and the button would grow with each entry.
    if (nextButtonScale < 0) nextButtonScale = next->getScaleX();
    float s = nextButtonScale;
    next->stopAllActions();
    next->setRotation(0);
    next->setScale(s);
    // One cycle lasts 3.15 seconds: a 2 second rest, 0.65 growing and 0.5 shrinking. With s = 1
    // the scale goes to 1.1 and back; the easing spans both halves as one action.
    next->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(2.0f),
         easeExponentialOut(Sequence::create({ScaleTo::create(0.65f, s + 0.1f), ScaleTo::create(0.5f, s)}))})));
}
