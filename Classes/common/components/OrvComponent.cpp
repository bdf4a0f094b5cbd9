/*
 * Gives a component named events, a touch listener, sub-components, a sound and timed callbacks. A
 * host node placed under the owner reports when the owner's scene becomes active or starts to
 * leave, and this switches running_ and the schedules; the touch listener can be bound to the same
 * node. init must come first, because it creates that node and stores the dispatcher and scheduler
 * used later. Detaching drops the subscriptions but keeps the touch listener and the
 * sub-components, and the next onAdd puts those back in place.
 */
#include "components/OrvComponent.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/studio/AudioComponent.h"

#include <algorithm>
#include <cstring>

using namespace engine;

IMPLEMENT_DYNCLASS(OrvComponent)

namespace {

// A scheduler key per member function: the bytes of the member pointer, so the same function always gets the same
// key and different functions different keys.
std::string keyOf(OrvComponent::SEL_SCHEDULE callback) {
    unsigned char bytes[sizeof(callback)];
    std::memcpy(bytes, &callback, sizeof(callback));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key = "orv:";
    // Two digits for each byte, high half first: 0x3f adds "3f".
    for (unsigned char b : bytes) {
        key += kHex[b >> 4];
        key += kHex[b & 15];
    }
    return key;
}

// The owner's own sound: the first node named "Audio" (the owner itself, then its subtree depth first) that carries
// the scene file's audio component "Audio".
studio::AudioComponent* findSound(Node* owner) {
    Node* holder = owner->getName() == studio::AudioComponent::kDefaultName
                       ? owner
                       : owner->findDescendantByName(studio::AudioComponent::kDefaultName);
    if (!holder) return nullptr;
    // Null when the component of that name is of another type; the sound methods then do nothing.
    return dynamic_cast<studio::AudioComponent*>(holder->getComponent(studio::AudioComponent::kDefaultName));
}

} // namespace

bool OrvComponent::init() {
    Director* director = Director::getInstance();
    eventDispatcher_ = director->getEventDispatcher();
    scheduler_ = director->getScheduler();
    hostNode_ = Node::create();
    if (!hostNode_) return false;
    hostNode_->setOnEnterTransitionDidFinishCallback([this] { onResume(); });
    hostNode_->setOnExitTransitionDidStartCallback([this] { onPause(); });
    // The class name is the default name, and addComponent files sub-components under their names,
    // so two of one class need different names to live side by side.
    setName(getClassInfo()->name);
    return true;
}

bool OrvComponent::engineAlive() const {
    // Asks for an existing director only, so a late destructor does not create a new one. A
    // director with a different scheduler counts as gone too, because the stored pointers belong
    // to the earlier one.
    Director* director = Director::getInstanceIfExists();
    return director && director->getScheduler() == scheduler_;
}

OrvComponent::~OrvComponent() {
    if (hostNode_) {
        // The host node may outlive this component for a moment (a walk that holds it); it must not call back.
        hostNode_->setOnEnterTransitionDidFinishCallback(nullptr);
        hostNode_->setOnExitTransitionDidStartCallback(nullptr);
    }
    if (engineAlive()) {
        // Scheduled calls capture a plain pointer to this component, so none may remain after it
        // is destroyed.
        scheduler_->unscheduleAllForTarget(this);
        // The listener's handlers call this component: it must not stay registered, whatever its priority.
        if (touchListener_) eventDispatcher_->removeEventListener(touchListener_.get());
    }
}

// --- events ----------------------------------------------------------------------------------------------------

OperateListner* OrvComponent::addListners(const std::string& key, OperateCallBack callBack) {
    OperateListner* listener = OperateListner::create();
    if (!listener) return nullptr;
    listener->setKey(key);
    listener->setCallBack(std::move(callBack));
    addListners(listener);
    return listener;
}

void OrvComponent::addListners(OperateListner* listener) {
    if (!listener) return;
    if (!listeners_) listeners_ = std::make_unique<std::vector<RefPtr<OperateListner>>>();
    // Duplicates are not filtered: a subscription added twice is called twice for each event.
    listeners_->emplace_back(listener);
}

void OrvComponent::removeListner(OperateListner* listener, bool all) {
    if (!listeners_ || !listener) return;
    auto& list = *listeners_;
    if (all) std::erase_if(list, [listener](const RefPtr<OperateListner>& l) { return l.get() == listener; });
    else if (auto it = std::find(list.begin(), list.end(), listener); it != list.end()) list.erase(it);
    // An empty list is dropped so that dispatch returns early. This may happen during a dispatch,
    // which walks its own copy.
    if (list.empty()) listeners_.reset();
}

void OrvComponent::removeListner(const std::string& key, bool all) {
    if (!listeners_) return;
    auto& list = *listeners_;
    auto sameKey = [&key](const RefPtr<OperateListner>& l) { return l->getKey() == key; };
    if (all) std::erase_if(list, sameKey);
    else if (auto it = std::find_if(list.begin(), list.end(), sameKey); it != list.end()) list.erase(it);
    if (list.empty()) listeners_.reset();
}

void OrvComponent::dispatcherEvent(const std::string& key) { dispatch(key, nullptr); }

void OrvComponent::dispatcherEventWithData(const std::string& key, const DynAny& data) { dispatch(key, &data); }

void OrvComponent::dispatch(const std::string& key, const DynAny* data) {
    // Events of a disabled component are lost, not kept for later.
    if (!isEnabled() || !listeners_) return;
    // A held copy: callbacks may add or remove subscriptions, or drop the last reference to this component.
    RefPtr<OrvComponent> self(this);
    const std::vector<RefPtr<OperateListner>> snapshot = *listeners_;
    for (const RefPtr<OperateListner>& listener : snapshot) {
        // The enable flag is read just before each call, so disabling a later subscription from a
        // callback stops it in this same event. Removing it only takes effect from the next event,
        // since the copy still holds it.
        if (!listener->getEnable() || listener->getKey() != key) continue;
        if (data) listener->setData(*data);
        if (const OperateCallBack& callBack = listener->getCallBack()) {
            OperateCallBack call = callBack; // the callback may replace itself
            call(this, listener.get());
        }
    }
}

// Subclasses that want touches return their listener here; with null the component has none. onAdd
// asks again on each attach until it gets one, then reuses it.
EventListener* OrvComponent::createLis() { return nullptr; }

// --- attach and detach -------------------------------------------------------------------------------------------

void OrvComponent::onAdd() {
    Component::onAdd();
    Node* owner = getOwner();
    if (!owner) return;
    audio_ = findSound(owner);
    // From here on the host node enters and leaves the scene together with the owner.
    if (hostNode_ && !hostNode_->getParent()) owner->addChild(hostNode_.get());
    if (!touchListener_) {
        if (EventListener* listener = createLis()) {
            // The component may have been disabled before it was attached, when there was no
            // listener to pass that on to.
            listener->setEnabled(isEnabled());
            touchListener_ = listener;
        }
    } else if (!touchListener_->isRegistered() && hostNode_) {
        // The old owner was cleaned up, which unregistered the listener; it follows the host node again.
        if (fixedPriority_) eventDispatcher_->addEventListenerWithFixedPriority(touchListener_.get(), touchListener_->getFixedPriority());
        else eventDispatcher_->addEventListenerWithSceneGraphPriority(touchListener_.get(), hostNode_.get());
    }
    // Sub-components added before there was an owner join it now; one that already has an owner is
    // left where it is.
    if (subComponents_)
        for (auto& [name, sub] : *subComponents_)
            if (!sub->getOwner()) owner->addComponent(sub.get());
}

void OrvComponent::onRemove() {
    // Subscriptions end with the attachment, so they have to be made again after a later attach.
    listeners_.reset();
    if (audio_ && soundId_ != -1) stopSound();
    Component::onRemove();
    if (hostNode_) {
        // The listener is still registered while the host node is off the tree, so it is paused to
        // keep touches from arriving.
        if (engineAlive()) eventDispatcher_->pauseEventListenersForTarget(hostNode_.get());
        // Without cleanup: the listener stays registered for a later attach.
        hostNode_->removeFromParentAndCleanup(false);
    }
    if (subComponents_)
        for (auto& [name, sub] : *subComponents_)
            if (Node* owner = sub->getOwner()) owner->removeComponent(sub.get());
}

void OrvComponent::onResume() {
    // running_ is remembered as well as passed on, because scheduleSelector needs it to decide
    // whether a new callback starts paused.
    running_ = true;
    if (engineAlive()) scheduler_->resumeTarget(this);
}

void OrvComponent::onPause() {
    running_ = false;
    if (engineAlive()) scheduler_->pauseTarget(this);
}

void OrvComponent::setEnabled(bool enabled) {
    Component::setEnabled(enabled);
    // The listener has its own switch, and sub-components follow the parent's state, overriding
    // what was set on them singly.
    if (touchListener_) touchListener_->setEnabled(enabled);
    if (subComponents_)
        for (auto& [name, sub] : *subComponents_) sub->setEnabled(enabled);
}

void OrvComponent::setTouchPorit(int priority) {
    if (!touchListener_ || !eventDispatcher_) return;
    // onAdd reads this flag to register the listener again by priority instead of by its place in
    // the scene.
    fixedPriority_ = true;
    // The listener gives up its present registration before it takes the new one. Without a
    // listener the call has no effect, so it must come after the attach that creates it.
    eventDispatcher_->removeEventListener(touchListener_.get());
    eventDispatcher_->addEventListenerWithFixedPriority(touchListener_.get(), priority);
}

void OrvComponent::setDispatche(EventDispatcher* dispatcher) {
    if (!dispatcher || dispatcher == eventDispatcher_) return;
    // A listener already registered moves along, so it is never left with a dispatcher this component forgot.
    EventListener* listener = touchListener_.get();
    // The binding is read before removal, so restoring it does not depend on what removal leaves
    // in the listener.
    bool registered = listener && eventDispatcher_ && listener->isRegistered();
    Node* boundTo = registered ? listener->getSceneGraphNode() : nullptr;
    int priority = registered ? listener->getFixedPriority() : 0;
    if (registered) eventDispatcher_->removeEventListener(listener);
    eventDispatcher_ = dispatcher;
    if (!registered) return;
    if (boundTo) eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, boundTo);
    else eventDispatcher_->addEventListenerWithFixedPriority(listener, priority);
}

// --- sub-components ----------------------------------------------------------------------------------------------

void OrvComponent::addComponent(Component* component) {
    // Components of other kinds, and the component itself, are ignored.
    auto* sub = dynamic_cast<OrvComponent*>(component);
    if (!sub || sub == this) return;
    if (!subComponents_) subComponents_ = std::make_unique<std::map<std::string, RefPtr<OrvComponent>>>();
    // The first sub-component under a name stays; a second one is neither stored nor attached.
    if (!subComponents_->try_emplace(sub->getName(), sub).second) return;
    // Without an owner yet, onAdd does this step later.
    if (Node* owner = getOwner()) owner->addComponent(sub);
}

OrvComponent* OrvComponent::getComponent(const std::string& name) const {
    if (!subComponents_) return nullptr;
    auto it = subComponents_->find(name);
    return it == subComponents_->end() ? nullptr : it->second.get();
}

// --- sound -------------------------------------------------------------------------------------------------------

void OrvComponent::playSound() {
    // While a loop plays, further calls are ignored, so it can be requested every frame without
    // piling up.
    if (!audio_ || soundLooping_) return;
    if (audio_->isLoop()) {
        soundLooping_ = true;
        // A paused loop keeps its id: after play gives 7 and pauseSound pauses it, the next call
        // resumes 7 rather than starting a second copy.
        if (soundId_ != -1) {
            AudioEngine::getInstance().resumeEffect(soundId_);
            return;
        }
    }
    // For a sound that does not loop each call starts a new playback, and only the latest id is
    // kept for stopSound.
    soundId_ = audio_->play();
}

void OrvComponent::pauseSound() {
    // Only a playing loop can be paused, since soundLooping_ is not set for other sounds.
    if (!audio_ || !soundLooping_ || soundId_ == -1) return;
    soundLooping_ = false;
    AudioEngine::getInstance().pauseEffect(soundId_);
}

void OrvComponent::stopSound() {
    if (!audio_) return;
    soundLooping_ = false;
    if (soundId_ != -1) AudioEngine::getInstance().stopEffect(soundId_);
    // Forgetting the id makes the next playSound start afresh instead of resuming.
    soundId_ = -1;
}

void OrvComponent::changeSound(const std::string& path) {
    // The stored id is untouched, so a paused loop would still be resumed by it; stopSound first
    // makes the next playSound call play again.
    if (audio_) audio_->setFile(path);
}

// --- scheduling --------------------------------------------------------------------------------------------------

void OrvComponent::scheduleSelector(SEL_SCHEDULE callback, float interval, unsigned repeat, float delay) {
    if (!callback || !engineAlive()) return;
    auto call = [this, callback](float dt) {
        RefPtr<OrvComponent> self(this); // the callback may make the component go
        (this->*callback)(dt);
    };
    // Scheduled while the node is not in an active scene, the callback starts paused and waits for
    // onResume. The key lets unScheduleSelector find it from the same member function.
    scheduler_->schedule(std::move(call), this, interval, repeat, delay, !running_, keyOf(callback));
}

void OrvComponent::unScheduleSelector(SEL_SCHEDULE callback) {
    if (callback && engineAlive()) scheduler_->unschedule(keyOf(callback), this);
}

bool OrvComponent::isScheduleSelector(SEL_SCHEDULE callback) const {
    return callback && engineAlive() && scheduler_->isScheduled(keyOf(callback), this);
}

void OrvComponent::pauseSchedules() {
    // This lasts until resumeSchedules or the next onResume, whichever comes first.
    if (engineAlive()) scheduler_->pauseTarget(this);
}

void OrvComponent::resumeSchedules() {
    // Outside an active scene nothing is resumed here; onResume does it on entering.
    if (running_ && engineAlive()) scheduler_->resumeTarget(this);
}
