/*
 * Advances a series of pictures from a scheduled callback. start schedules step or resumes it,
 * step moves currentIndex on and starts the fades, and a check after each fade-in ends the series
 * once the last picture is fully shown. currentIndex is the picture shown last, -1 before the
 * first, and ties these together.
 */
#include "components/TimerChangeComponent.h"

#include "components/ChangingPictures.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"

using namespace engine;

IMPLEMENT_DYNCLASS(TimerChangeComponent)

void TimerChangeComponent::onAdd() {
    OrvComponent::onAdd();
    changing_pictures::placeOn(getOwner(), frames);
}

void TimerChangeComponent::setFrameFile(const std::vector<std::string>& paths) {
    currentIndex = -1;
    frames = changing_pictures::make(paths); // earlier pictures are let go where they are
    changing_pictures::placeOn(getOwner(), frames);
}

void TimerChangeComponent::start() {
    // Nothing is left to show: with 3 pictures this returns at index 2, and with none at once,
    // since -1 >= -1. The cast to int matters, as an unsigned size of 0 minus 1 would wrap round.
    if (!isEnabled() || currentIndex >= static_cast<int>(frames.size()) - 1) return;
    playSound();
    // The interval is read only when scheduling, so a delayPerUnit changed during a pause does not
    // affect the resumed beat.
    if (!isSchedule(&TimerChangeComponent::step)) schedule(&TimerChangeComponent::step, delayPerUnit);
    else resumeSchedules();
    if (Node* owner = getOwner()) owner->getActionManager()->resumeTarget(owner);
}

void TimerChangeComponent::stop() {
    pauseSound();
    // A stop before the first start leaves the component's other scheduled callbacks running.
    if (isSchedule(&TimerChangeComponent::step)) pauseSchedules();
    if (Node* owner = getOwner()) owner->getActionManager()->pauseTarget(owner);
}

void TimerChangeComponent::step(float) {
    Node* owner = getOwner();
    const int i = currentIndex + 1;
    // The beat goes on until checkEnd removes it, so it may fire again while the last picture is
    // still fading in.
    if (!owner || i >= static_cast<int>(frames.size())) return;
    // Lets the owner fade to 0 in the first step without hiding the pictures over it.
    owner->setCascadeOpacityEnabled(false);
    currentIndex = i;
    if (i == 0) {
        for (Node* base : changing_pictures::baseChildren(owner)) base->runAction(FadeTo::create(kFadeTime, 0));
        owner->runAction(FadeTo::create(kFadeTime, 0));
    } else {
        frames[i - 1]->runAction(FadeTo::create(kFadeTime, 0));
    }
    Sprite* picture = frames[i].get();
    picture->setOpacity(100);
    // The action holds the component, so the check never reaches a component that is gone.
    auto endCheck = CallFunc::create([self = RefPtr<TimerChangeComponent>(this)] { self->checkEnd(); });
    // The check has to follow the fade in sequence; otherwise the series would be finished before
    // its last picture is opaque.
    picture->runAction(Sequence::create({FadeTo::create(kFadeTime, 255), endCheck}));
    dispatcherEventWithData(FrameChange, DynAny(i));
}

void TimerChangeComponent::checkEnd() {
    Node* owner = getOwner();
    // This runs after each picture's fade-in. With 3 pictures, the calls at index 0 and 1 return
    // here and the one at index 2 finishes.
    if (!owner || frames.empty() || currentIndex != static_cast<int>(frames.size()) - 1) return;
    RefPtr<TimerChangeComponent> self(this); // the last picture's action runs this; the series goes with it
    owner->stopAllActions();
    unSchedule(&TimerChangeComponent::step);
    changing_pictures::finish(owner, frames);
    stopSound();
    // Sent last, so subscribers find the beat removed and the sound stopped.
    dispatcherEvent(FrameChangeeEnd);
}
