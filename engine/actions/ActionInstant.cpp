/*
 * Actions that take effect in a single update, whatever progress it is given: they change the
 * target's visibility or position, take it out of its parent, or call a function. Each create()
 * stores what update() will need, and clone() goes through create() again with the stored values,
 * so a copy starts unplayed and without a target.
 */
#include "engine/actions/ActionInstant.h"
#include "engine/scene/Node.h"
#include "engine/base/Precondition.h"

#include <new>

namespace engine {

Show* Show::create() { return autoreleased(new (std::nothrow) Show()); }
Show* Show::clone() const { return create(); }
// Show and Hide set a fixed state, so the reverse leaves the node hidden even if it was already
// visible before Show ran.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new (std::nothrow) Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new (std::nothrow) ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Depends on the state it finds: a second update puts the visibility back, so it must run once per
// play.
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(Vec2 position) {
    return createInitialised(new (std::nothrow) Place(), [&](Place& made) {
        made.position_ = position;
        return true;
    });
}
Place* Place::clone() const { return create(position_); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createInitialised(new (std::nothrow) RemoveSelf(), [&](RemoveSelf& made) {
        made.cleanup_ = cleanup;
        return true;
    });
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
// While ActionManager steps this action, its entry holds a reference to the node, so losing the
// parent here does not destroy the node mid-call.
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

// An empty function yields null instead of an action, so check the result before using it.
CallFunc* CallFunc::create(std::function<void()> function) {
    if (!ENGINE_EXPECTS(function != nullptr)) return nullptr;
    return createInitialised(new (std::nothrow) CallFunc(), [&](CallFunc& made) {
        made.function_ = std::move(function);
        return true;
    });
}
CallFunc* CallFunc::clone() const { return create(function_); }
// Runs without looking at target_, unlike the other actions here.
void CallFunc::update(float) {
    if (function_) {
        auto f = function_; // the call may destroy this action
        f();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!ENGINE_EXPECTS(function != nullptr)) return nullptr;
    return createInitialised(new (std::nothrow) CallFuncN(), [&](CallFuncN& made) {
        made.function_ = std::move(function);
        return true;
    });
}
CallFuncN* CallFuncN::clone() const { return create(function_); }
void CallFuncN::update(float) {
    // Once stop() has cleared the target, an update calls nothing.
    if (function_ && target_) {
        auto f = function_;
        f(target_);
    }
}

} // namespace engine
