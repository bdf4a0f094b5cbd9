/*
 * Loads a scene file into a layer, keeping its node tree in root_ and its animations in timeline_,
 * and swaps the pictures of named nodes. Touch handling follows the screen transitions: handlers
 * are attached when the enter transition has finished and dropped when the exit starts, and
 * isChange_ locks touchBtn outside that span. A released widget passes through clickBtn, then a
 * button's sound, then clickCallback. A file that cannot be loaded still gives a layer, so root_
 * and timeline_ may be null.
 */
#include "core/StudioLayer.h"

#include "core/SoundPlayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/AudioComponent.h"
#include "engine/studio/SceneReader.h"
#include "engine/studio/TimelineAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

using namespace engine;

IMPLEMENT_DYNCLASS(StudioLayer)

std::string StudioLayer::generalBtnSound = "sound/general/button_general.mp3";

namespace {

template <class Visit>
void forEachNode(Node* node, const Visit& visit) {
    if (!node) return;
    visit(node);
    // The child list is copied, so a visit that changes this node's children does not invalidate
    // the loop's iterators.
    for (Node* child : std::vector<Node*>(node->getChildren())) forEachNode(child, visit);
}

// The squash a pressed button or check box plays: (time, scale x, scale y) per step.
ActionInterval* pressSquash() {
    struct Step { float time, x, y; };
    // The steps last 0.696 s together and the squash gets weaker (0.8, then 0.86 and 0.88, then
    // 0.89). The first step takes no time and sets the scale to 1, so a press during an earlier
    // squash starts from the same shape.
    static constexpr Step kSteps[] = {{0, 1.0f, 1.0f},       {0.156f, 1.0f, 0.8f}, {0.132f, 0.8f, 1.0f},
                                      {0.12f, 1.0f, 0.86f},  {0.108f, 0.88f, 1.0f}, {0.096f, 1.0f, 0.89f},
                                      {0.084f, 1.0f, 1.0f}};
    std::vector<FiniteTimeAction*> steps;
    for (const Step& s : kSteps) steps.push_back(ScaleTo::create(s.time, s.x, s.y));
    return Sequence::create(steps);
}

// Normal and pressed from the new picture; the old disabled picture must not stay behind.
void reloadButton(ui::Button* button, const std::string& file) {
    button->loadTextures(file, file, "");
    button->clearTextureDisabled();
}

} // namespace

StudioLayer* StudioLayer::create(const std::string& fileName) {
    return createInitialised(new (std::nothrow) StudioLayer(),
                             [&](StudioLayer& made) { return made.init() && made.initWithFile(fileName); });
}

StudioLayer* StudioLayer::createNoLayout(const std::string& fileName) {
    return createInitialised(new (std::nothrow) StudioLayer(),
                             [&](StudioLayer& made) { return made.init() && made.initWithFileNoLayout(fileName); });
}

bool StudioLayer::init() { return Layer::init(); }

bool StudioLayer::initWithFile(const std::string& fileName) { return load(fileName, true); }
bool StudioLayer::initWithFileNoLayout(const std::string& fileName) { return load(fileName, false); }

bool StudioLayer::load(const std::string& fileName, bool applyLayout) {
    fileName_ = fileName;
    // The earlier timeline and tree go first, so that loading again replaces the scene instead of
    // stacking a second one on it.
    timeline_.reset();
    if (root_) {
        root_->removeFromParent();
        root_.reset();
    }
    studio::LoadedScene scene = studio::loadScene(fileName, applyLayout);
    if (!scene.root) {
        // The layer stays empty and the screen goes on without it.
        log::warn("studio", "scene file could not be loaded: " + fileName);
        // Because this counts as success, create returns a layer whose getRoot() is null; a caller
        // that cannot do without the scene has to test that itself.
        return true;
    }
    root_ = scene.root;
    // With layout the reader gave the root the visible size; without, the layer takes the root's own size.
    if (!applyLayout) setContentSize(root_->getContentSize());
    addChild(root_.get());
    timeline_ = scene.timeline;
    if (timeline_) {
        root_->runAction(timeline_.get());
        // Holds the timeline at its first frame until playAction names an animation.
        timeline_->gotoFrameAndPause(0);
    }
    return true;
}

Node* StudioLayer::getNodeByName(const std::string& name) const { return findDescendantByName(name); }

Vec2 StudioLayer::getPosinWord(const std::string& name) const {
    Node* node = getNodeByName(name);
    if (!node) return {};
    return node->convertToWorldSpaceAR({0, 0});
}

int StudioLayer::playNodeSound(const std::string& name) {
    // The root is compared separately so that its own name can be given as well as a descendant's.
    Node* node = root_ ? (root_->getName() == name ? root_.get() : root_->findDescendantByName(name)) : nullptr;
    if (!node) return -1;
    Node* audioNode = node->getChildByName("Audio");
    if (!audioNode) return -1;
    auto* audio = dynamic_cast<studio::AudioComponent*>(audioNode->getComponent("Audio"));
    return audio ? audio->play() : -1;
}

void StudioLayer::playAction(const std::string& animationName, std::function<void()> callback, bool loop) {
    if (!timeline_) return;
    if (callback) {
        actionEndCallback_ = std::move(callback);
        timeline_->setLastFrameCallFunc([this] {
            if (actionEndCallback_) {
                // The copy keeps the running function alive when a playAction inside it assigns a
                // new actionEndCallback_.
                auto done = actionEndCallback_; // the callback may start another animation
                done();
            }
        });
    }
    timeline_->play(animationName, loop);
}

void StudioLayer::playActionOrFinish(const std::string& animationName, std::function<void()> done) {
    // Tested here because playAction returns silently without a timeline, and `done` would then
    // never be called.
    if (!timeline_ || !timeline_->hasAnimation(animationName)) {
        log::warn("StudioLayer", "the scene file " + fileName_ + " has no animation \"" + animationName + "\"");
        if (done) done();
        return;
    }
    playAction(animationName, std::move(done));
}

void StudioLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    attachButtonHandlers(true);
    isChange_ = false;
}

void StudioLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // The lock is set before the handlers are removed, so touchBtn already ignores a touch that
    // arrives in between.
    isChange_ = true;
    attachButtonHandlers(false);
}

void StudioLayer::attachButtonHandlers(bool attach) {
    // This reaches the widgets that are under root_ at this moment; one added later gets its
    // handler at the next enter transition.
    forEachNode(root_.get(), [this, attach](Node* node) {
        auto* widget = dynamic_cast<ui::Widget*>(node);
        if (!widget) return;
        if (attach)
            widget->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { touchBtn(sender, int(type)); });
        else
            widget->addTouchEventListener(nullptr);
    });
}

void StudioLayer::touchBtn(Ref* sender, int touchType) {
    if (isChange_) return;
    auto* widget = dynamic_cast<ui::Widget*>(sender);
    if (!widget) return;
    bool isButton = dynamic_cast<ui::Button*>(widget) != nullptr;
    bool isCheckBox = dynamic_cast<ui::CheckBox*>(widget) != nullptr;
    switch (static_cast<ui::TouchEventType>(touchType)) {
    case ui::TouchEventType::Began:
        if ((isButton || isCheckBox) && clickAction_ == kClickActionSquash) {
            // Two squashes running together would both write the widget's scale, so the earlier
            // one is found by its tag and stopped.
            widget->stopActionByTag(kPressActionTag);
            Action* squash = widget->runAction(pressSquash());
            squash->setTag(kPressActionTag);
        }
        break;
    case ui::TouchEventType::Ended: {
        RefPtr<StudioLayer> keepAlive(this); // a handler may remove this layer
        RefPtr<ui::Widget> keepWidget(widget);
        clickBtn(widget);
        // Check boxes squash like buttons but make no click sound. A sound component in the
        // button's own "Audio" child takes the place of generalBtnSound.
        if (isButton) {
            Node* audioNode = widget->getChildByName("Audio");
            auto* audio = audioNode ? dynamic_cast<studio::AudioComponent*>(audioNode->getComponent("Audio")) : nullptr;
            if (audio) audio->play();
            else SoundPlayer::getInstance()->playEffect(generalBtnSound);
        }
        if (clickCallback) {
            // Called through a copy, so the handler may replace or clear clickCallback while it
            // runs.
            auto callback = clickCallback;
            callback(widget);
        }
        break;
    }
    default: break;
    }
}

void StudioLayer::clickBtn(ui::Widget*) {}

void StudioLayer::changeNode(const std::string& name, SpriteFrame* frame) {
    if (!frame) return;
    Node* node = getNodeByName(name);
    // An unknown name gives a null node; every cast then fails and nothing is changed.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setSpriteFrame(frame);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        image->getVirtualRenderer()->setSpriteFrame(frame);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        // A button loads its pictures by path, so the frame counts only through its texture's
        // path; without one the button keeps its present picture.
        std::string file = frame->getTexture() ? frame->getTexture()->getPath() : std::string{};
        if (!file.empty()) reloadButton(button, file);
    }
}

void StudioLayer::changeNode(const std::string& name, Sprite* sprite) {
    if (sprite) changeNode(name, sprite->getSpriteFrame());
}

void StudioLayer::changeNode(const std::string& name, Texture2D* texture) {
    if (!texture) return;
    Node* node = getNodeByName(name);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setTexture(texture);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        image->loadTexture(texture->getPath());
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        reloadButton(button, texture->getPath());
    }
}

void StudioLayer::changeNode(const std::string& name, const std::string& picture) {
    if (FileUtils::getInstance().isFileExist(picture)) {
        Texture2D* texture = TextureCache::getInstance().addImage(picture);
        changeNode(name, texture);
        return;
    }
    // A name that is neither an existing file nor a cached frame leaves the node as it is.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(picture)) changeNode(name, frame);
}
