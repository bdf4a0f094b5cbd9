#pragma once
#include "components/ComponentEvents.h"
#include "components/DynAny.h"
#include "components/OperateListner.h"
#include "core/DynObject.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/studio/AudioComponent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class EventDispatcher;
class Scheduler;
} // namespace engine

// The base of every behaviour a screen attaches to a scene node. A screen creates one, configures it, adds it to a
// node (node->addComponent) and subscribes to its named events (addListners); the component never calls the screen
// otherwise.
//
// Its component name is its class name, so a node carries at most one of each class and finds it by that name. On
// attach it puts an empty host node under its owner: a touch listener is bound to the host node (so it follows the
// owner's place in the drawing order), and the host node's stage notifications start and pause the component's
// scheduled callbacks. A node named "Audio" in the owner's subtree gives the component its sound.
class OrvComponent : public engine::Component, public DynObject {
    DECLARE_DYNCLASS(OrvComponent)
public:
    using SEL_SCHEDULE = void (OrvComponent::*)(float);

    ~OrvComponent() override;
    bool init() override;
    void setEnabled(bool enabled) override;
    void onAdd() override;
    void onRemove() override;

    // The host node finished entering the stage / starts leaving it.
    virtual void onResume();
    virtual void onPause();
    // Moves the touch listener to a fixed priority (delivered before or after every scene-graph listener).
    virtual void setTouchPorit(int priority);

    // --- events ----------------------------------------------------------------------------------------------
    // A new, enabled subscription at the end of the list; returned so the caller can switch it off or remove it.
    virtual OperateListner* addListners(const std::string& key, OperateCallBack callBack);
    virtual void addListners(OperateListner* listener);
    virtual void removeListner(OperateListner* listener, bool all = false);
    virtual void removeListner(const std::string& key, bool all = false);
    // Calls every enabled subscription of that key in subscription order. Callbacks may add and remove
    // subscriptions of this component while it runs.
    virtual void dispatcherEvent(const std::string& key);
    // The same, first leaving a copy of `data` on each subscription it calls.
    virtual void dispatcherEventWithData(const std::string& key, const DynAny& data);
    // The touch (or other) listener this component uses; the base uses none.
    virtual engine::EventListener* createLis();

    std::size_t getListenerCount() const { return listeners_ ? listeners_->size() : 0; }
    bool hasListenerList() const { return listeners_ != nullptr; }

    // --- sub-components: live on the same node as this one ----------------------------------------------------
    void addComponent(engine::Component* component);
    OrvComponent* getComponent(const std::string& name) const;

    // --- sound: the audio component of the owner's node "Audio" --------------------------------------------
    void playSound();
    void pauseSound();
    void stopSound();
    void changeSound(const std::string& path);
    engine::studio::AudioComponent* getAudio() const { return audio_.get(); }
    int getSoundId() const { return soundId_; }

    // --- plumbing --------------------------------------------------------------------------------------------
    void setDispatche(engine::EventDispatcher* dispatcher);
    engine::EventDispatcher* getDispatche() const { return eventDispatcher_; }
    engine::EventListener* getTouchListener() const { return touchListener_.get(); }
    engine::Node* getHostNode() const { return hostNode_.get(); }
    bool isRunning() const { return running_; }

    // --- scheduling: member functions of the component, paused while it is not running -------------------------
    template <class T> void schedule(void (T::*callback)(float), float interval, unsigned repeat, float delay) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(callback), interval, repeat, delay);
    }
    template <class T> void schedule(void (T::*callback)(float), float interval) {
        schedule(callback, interval, kRepeatForever, 0);
    }
    template <class T> void scheduleOnce(void (T::*callback)(float), float delay) { schedule(callback, 0, 0, delay); }
    template <class T> void unSchedule(void (T::*callback)(float)) { unScheduleSelector(static_cast<SEL_SCHEDULE>(callback)); }
    template <class T> bool isSchedule(void (T::*callback)(float)) const {
        return isScheduleSelector(static_cast<SEL_SCHEDULE>(callback));
    }
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

protected:
    OrvComponent() = default;

    void scheduleSelector(SEL_SCHEDULE callback, float interval, unsigned repeat, float delay);
    void unScheduleSelector(SEL_SCHEDULE callback);
    bool isScheduleSelector(SEL_SCHEDULE callback) const;
    // Every scheduled callback of this component at once (a timer that is stopped and started).
    void pauseSchedules();
    void resumeSchedules();

    engine::RefPtr<engine::EventListener> touchListener_;
    engine::EventDispatcher* eventDispatcher_ = nullptr; // owned by the director
    engine::Scheduler* scheduler_ = nullptr;             // owned by the director
    engine::RefPtr<engine::Node> hostNode_;
    std::unique_ptr<std::map<std::string, engine::RefPtr<OrvComponent>>> subComponents_;
    std::unique_ptr<std::vector<engine::RefPtr<OperateListner>>> listeners_;
    bool running_ = false;
    bool soundLooping_ = false;
    engine::RefPtr<engine::studio::AudioComponent> audio_;
    int soundId_ = -1;
    bool fixedPriority_ = false;

private:
    void dispatch(const std::string& key, const DynAny* data);
    // Whether the dispatcher and scheduler kept at creation still belong to the running engine.
    bool engineAlive() const;
};
