/*
 * Implements the scene tree's base object: it keeps a transform, cascaded colour and opacity, an
 * ordered child list, lifecycle state and attached components. Setters mark the transform dirty,
 * and the matrix is rebuilt when next asked for, usually by the `visit` walk that sorts the
 * children and draws. Adding or removing a child drives the enter and exit calls, guarded by
 * `running_` and `transitionFinished_`, so a node joining midway hears only what its parent has
 * already been through. Actions, schedules and listeners live in the frame services, keyed by node
 * pointer, and must be dropped before the node dies. Callbacks may change the tree at nearly any
 * point, so the walks hold references and look things up again afterwards.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/FrameServices.h"
#include "engine/base/Log.h"
#include "engine/base/Precondition.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {
// Shared by all nodes and only ever counted up. Only the comparison between siblings matters, so
// gaps left by insertions elsewhere in the tree do no harm.
std::uint64_t nextOrderOfArrival = 1;
const std::string kUpdateKey = "__update";

// Lifecycle calls and component notifications may add or remove nodes and components; walk a held copy so nothing
// is destroyed under the walk.
template <class T, class F>
void forEachHeld(const std::vector<T*>& items, F&& call) {
    // Building `RefPtr`s from the raw pointers takes a reference on each item for the length of
    // the walk. Items added meanwhile are not visited and items removed meanwhile still are, which
    // is why callers test the parent or owner before acting.
    std::vector<RefPtr<T>> held(items.begin(), items.end());
    for (const RefPtr<T>& item : held) call(item.get());
}
template <class T, class F>
void forEachHeld(const std::vector<RefPtr<T>>& items, F&& call) {
    std::vector<RefPtr<T>> held = items;
    for (const RefPtr<T>& item : held) call(item.get());
}
} // namespace

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node when someone else holds a reference, so its parent pointer is
    // cleared before the release. No exit or cleanup call is sent to the children from here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // A component's detach notification may ask this node to remove other components (a component that carries
    // sub-components does); take the list out first so that finds nothing and the walk stays valid.
    std::vector<RefPtr<Component>> components;
    components.swap(components_);
    for (RefPtr<Component>& c : components) {
        // The owner is still set while `onRemove` runs, so the component can reach this node,
        // although the node's component list is already empty.
        c->onRemove();
        c->setOwner(nullptr);
        c.reset();
    }
    userObject_.reset();
    // The services keep this node as a raw target, and the callback made in `scheduleUpdate`
    // captures `this`; entries left behind would call into a destroyed object.
    if (Scheduler* scheduler = getScheduler()) scheduler->unscheduleAllForTarget(this);
    if (EventDispatcher* dispatcher = getEventDispatcher()) dispatcher->removeEventListenersForTarget(this);
}

Node* Node::create() { return createInitialised(new (std::nothrow) Node()); }

bool Node::init() { return true; }

// The running frame's services; null while no director runs, when the calls below do nothing.
Scheduler* Node::getScheduler() const { return frameServices().scheduler; }
ActionManager* Node::getActionManager() const { return frameServices().actionManager; }
EventDispatcher* Node::getEventDispatcher() const { return frameServices().eventDispatcher; }

// --- transform -----------------------------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    position_ = position;
    markTransformDirty();
}

void Node::setNormalizedPosition(Vec2 fraction) {
    // The fraction is resolved once against the parent's present size and is not kept: (0.5, 0.5)
    // in a 200 by 100 parent stores (100, 50), and a later resize of the parent does not move the
    // node. Without a parent the size is empty and the result is (0, 0).
    Size parentSize = parent_ ? parent_->getContentSize() : Size{};
    setPosition({fraction.x * parentSize.width, fraction.y * parentSize.height});
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    // An unchanged size skips the hook as well, so a resize handler that sets the same size again
    // does not recurse. The hook runs last and therefore sees the new size.
    if (size == contentSize_) return;
    contentSize_ = size;
    markTransformDirty();
    onContentSizeChanged();
}

void Node::setScale(float scale) { setScale(scale, scale); }
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}
void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    // Equal angles on both axes give a plain turn; the two `setRotationSkew` setters change one
    // axis each, and differing angles shear the node.
    rotationX_ = rotationY_ = degrees;
    markTransformDirty();
}
void Node::setRotationSkewX(float degrees) {
    rotationX_ = degrees;
    markTransformDirty();
}
void Node::setRotationSkewY(float degrees) {
    rotationY_ = degrees;
    markTransformDirty();
}
void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}
void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

// Returns a reference to the cached matrix, which a later call may overwrite, so copy it to keep a
// value. The call also clears `transformDirty_`; code that needs the flag, such as `visit`, has to
// read it first.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // translate to position, rotate (clockwise), skew, scale, then offset by the anchor point.
    // Most nodes neither turn nor skew; their trigonometry is skipped.
    AffineTransform t = AffineTransform::translation(position_.x, position_.y);
    if (rotationX_ != 0 || rotationY_ != 0) {
        float rx = degreesToRadians(rotationX_), ry = degreesToRadians(rotationY_);
        t = t * AffineTransform{std::cos(ry), -std::sin(ry), std::sin(rx), std::cos(rx), 0, 0};
    }
    if (skewX_ != 0 || skewY_ != 0)
        t = t * AffineTransform{1, std::tan(degreesToRadians(skewY_)), std::tan(degreesToRadians(skewX_)), 1, 0, 0};
    t = t * AffineTransform::scaling(scaleX_, scaleY_);
    Vec2 anchor = getAnchorPointInPoints();
    // In a product the right-hand transform acts first, so the anchor point is moved to the origin
    // before scaling and turning, and ends up exactly at the position. With position (100, 50),
    // scale 2 and an anchor of (10, 5) in points, the node's own origin lands at (100 - 20, 50 -
    // 10) = (80, 40).
    if (!ignoreAnchorForPosition_) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left because it acts after everything below it. The walk
    // goes on to the root, so the result is in the space outside the topmost node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    // The anchor is subtracted after the conversion because it is measured in node space: with an
    // anchor of (10, 5) in points, node point (12, 5) becomes (2, 0). `convertToWorldSpaceAR` adds
    // it before converting for the same reason.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's own content size only; children
    // reaching beyond it are not counted.
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- look ----------------------------------------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    realOpacity_ = opacity;
    std::uint8_t parentOpacity = 255;
    // The parent's displayed value already contains what its own ancestors pass down, so one level
    // up is enough. A parent that does not cascade counts as fully opaque.
    if (parent_ && parent_->isCascadeOpacityEnabled()) parentOpacity = parent_->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // The product is computed as `int`, so it cannot overflow a byte before the division, which
    // rounds down: 128 under a parent of 128 gives 16384 / 255 = 64. The set value stays in
    // `realOpacity_`, so repeated updates do not add up rounding losses.
    displayedOpacity_ = static_cast<std::uint8_t>(realOpacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    Color3B parentColor = Color3B::white();
    if (parent_ && parent_->isCascadeColorEnabled()) parentColor = parent_->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity, with white (255) as the neutral parent value: 200 under
    // a parent channel of 51 gives 40.
    displayedColor_ = {static_cast<std::uint8_t>(realColor_.r * parentColor.r / 255),
                       static_cast<std::uint8_t>(realColor_.g * parentColor.g / 255),
                       static_cast<std::uint8_t>(realColor_.b * parentColor.b / 255)};
    if (cascadeColor_)
        for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    // Turning the cascade off has to push the neutral 255 down once; `updateDisplayedOpacity` no
    // longer reaches the children after that, and they would keep the last dimmed value.
    std::uint8_t pass = enabled ? displayedOpacity_ : 255;
    for (Node* child : children_) child->updateDisplayedOpacity(pass);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    Color3B pass = enabled ? displayedColor_ : Color3B::white();
    for (Node* child : children_) child->updateDisplayedColor(pass);
}

void Node::setUserObject(Ref* object) { userObject_ = object; }

// --- tree ----------------------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

namespace {
// Whether `parent` may take `child`; a refused child is left as it was (its name and tag too).
bool canAdopt(const Node* parent, const Node* child) {
    if (!child) {
        log::warn("node", "addChild with no child ignored");
        return false;
    }
    if (child == parent) {
        log::warn("node", "a node cannot be its own child: '" + parent->getName() + "'");
        return false;
    }
    // A node has one parent: the caller removes it before adding it again.
    return ENGINE_EXPECTS(child->getParent() == nullptr);
}
} // namespace

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || !canAdopt(this, child)) return;
    // The tag is set before the insertion because `insertChild` may run the child's `onEnter` at
    // once, and that code may look at the tag. The named overload keeps the same order.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || !canAdopt(this, child)) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!canAdopt(this, child)) return;
    // The list holds raw pointers, so this reference is what keeps the child alive; `detachChild`
    // or the destructor gives it back.
    child->retain();
    children_.push_back(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    reorderDirty_ = true;
    // Displayed values are refreshed before any lifecycle call, so `onEnter` runs on a child that
    // is already linked, ordered and tinted. A parent that does not cascade passes the neutral
    // values, clearing what a former parent left.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_) {
        child->onEnter();
        // While this node is still entering, the child hears "finished" together with it.
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::sortChildrenForSearch() const {
    // Nodes are never const objects; only the order of the list changes, to the one it takes at the next walk.
    const_cast<Node*>(this)->sortAllChildren();
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes the answer predictable when several children share a tag: the one with
    // the lowest z order wins, then the earliest arrival.
    sortChildrenForSearch();
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    sortChildrenForSearch();
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findDescendantByName(std::string_view name) const {
    sortChildrenForSearch();
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        // The search goes depth first, so a match inside an earlier sibling's subtree is returned
        // ahead of a direct child that comes later in the list.
        if (Node* found = c->findDescendantByName(name)) return found;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    // A node that is not in this list, null included, is ignored without a message.
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (child->running_) {
        // A child that has not heard "finished" (or already heard "exit started" from us) is not told again.
        if (transitionFinished_) child->onExitTransitionDidStart();
        // Exit runs while the child is still linked, so its handlers can reach the parent and the
        // scene.
        child->onExit();
    }
    // Without cleanup the child's actions, schedules and listeners stay registered, merely paused
    // by `onExit`, and go on when it enters a stage again. Pass true for a node that will not come
    // back.
    if (cleanup) child->cleanup();
    // The lifecycle calls above may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    (void)index;
    // If a handler already removed the child, that inner call gave back the reference; going on
    // would release it a second time.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    // This may destroy the child, so nothing may touch it afterwards.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh on each round because the exit handlers may themselves add or remove
    // children, which would invalidate an iterator.
    while (!children_.empty()) {
        Node* child = children_.back();
        detachChild(child, children_.size() - 1, cleanup);
    }
}

void Node::setLocalZOrder(int z) {
    // With a parent the change has to go through `reorderChild`, which marks the parent's list for
    // sorting. Without one the value just waits, and the one-argument `addChild` uses it.
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child in front of siblings with the same z order, even if
    // its own z order did not change: A, B, C at 0 with arrivals 1, 2, 3 become B, C, A after A is
    // reordered to 0.
    child->orderOfArrival_ = nextOrderOfArrival++;
    reorderDirty_ = true;
}

void Node::sortAllChildren() {
    // Insertions and reorders only set the flag, so many changes in one frame cost a single sort.
    // Removal keeps the order and needs none.
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    if (!visible_) return;
    // Must come before `getNodeToParentTransform`, which clears the dirty flag; swapped, the
    // subtree would not be told that this node moved. The flag is or-ed in, so a moved ancestor
    // marks everything below it.
    std::uint32_t flags = parentFlags | (transformDirty_ ? kTransformDirty : 0u);
    AffineTransform world = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    std::size_t i = 0;
    // Children with a negative z order are drawn behind this node and the rest in front: with
    // orders -1, 0 and 2, the first is visited, then this node draws, then the other two. `i`
    // carries over between the loops. Indexing, with the size read again each time, survives a
    // list that grows during the walk.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world, flags);
    draw(renderer, world, flags);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, flags);
}

void Node::draw(Renderer*, const AffineTransform&, std::uint32_t) {}

// --- lifecycle -----------------------------------------------------------------------------------------------

void Node::onEnter() {
    if (onEnterCallback_) onEnterCallback_();
    // Set before the walk, so a child added by a handler from here on is entered by `insertChild`.
    // One added by the callback above is not yet running and is picked up by the walk; the
    // `running_` test keeps any child from entering twice.
    running_ = true;
    transitionFinished_ = false;
    forEachHeld(children_, [this](Node* c) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    });
    forEachHeld(components_, [this](Component* c) {
        if (c->getOwner() == this) c->onEnter();
    });
    // Wakes whatever was registered while the node was off stage, since actions and schedules
    // start paused when `running_` is false.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    if (onEnterTransitionDidFinishCallback_) onEnterTransitionDidFinishCallback_();
    // Set before the walk: a child added during it is not in the held copy and gets its "finished"
    // call from `insertChild` instead.
    transitionFinished_ = true;
    forEachHeld(children_, [this](Node* c) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    if (onExitTransitionDidStartCallback_) onExitTransitionDidStartCallback_();
    transitionFinished_ = false;
    forEachHeld(children_, [this](Node* c) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    if (onExitCallback_) onExitCallback_();
    // Timers, actions and listeners stop before the children and components are told, the reverse
    // of `onEnter`, which resumes last.
    pause();
    running_ = false;
    transitionFinished_ = false;
    // A child taken off during this walk has not exited yet (we no longer run), so it still hears it.
    forEachHeld(children_, [](Node* c) {
        if (c->running_) c->onExit();
    });
    forEachHeld(components_, [this](Component* c) {
        if (c->getOwner() == this) c->onExit();
    });
}

// Drops the work registered for this node and its whole subtree. Children and components stay
// attached, so the node can be used again, but its actions and schedules must be started anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (EventDispatcher* dispatcher = getEventDispatcher()) dispatcher->removeEventListenersForTarget(this);
    for (Node* c : children_) c->cleanup();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a `Scene`, as in a subtree not yet added to one. A scene
    // returns itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- actions -------------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ActionManager* actions = getActionManager();
    if (!action || !actions) return nullptr;
    // On a node off stage the action is added paused and starts with the `resume` in `onEnter`. A
    // null result means that nothing was started.
    actions->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = getActionManager()) actions->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    if (ActionManager* actions = getActionManager()) actions->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    if (ActionManager* actions = getActionManager()) actions->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    if (ActionManager* actions = getActionManager()) actions->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    ActionManager* actions = getActionManager();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}
std::size_t Node::getNumberOfRunningActions() const {
    ActionManager* actions = getActionManager();
    return actions ? actions->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- schedules -----------------------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    if (Scheduler* scheduler = getScheduler())
        scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, 0, !running_);
}

void Node::unscheduleUpdate() {
    if (Scheduler* scheduler = getScheduler()) scheduler->unscheduleUpdate(this);
}

void Node::update(float dt) {
    // Components get their frame time from here, so an override has to call `Node::update` to keep
    // them running. Owner and enabled state are tested just before each call, so a component that
    // disables or removes a later one takes effect in the same frame.
    if (components_.empty()) return;
    forEachHeld(components_, [this, dt](Component* c) {
        if (c->getOwner() == this && c->isEnabled()) c->update(dt);
    });
}

void Node::schedule(ScheduleCallback callback, const std::string& key, float interval, unsigned repeat, float delay) {
    if (Scheduler* scheduler = getScheduler())
        scheduler->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* scheduler = getScheduler()) scheduler->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    Scheduler* scheduler = getScheduler();
    return scheduler && scheduler->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    if (Scheduler* scheduler = getScheduler()) scheduler->unscheduleAllForTarget(this);
}

// `onExit` calls this and `onEnter` calls `resume` unconditionally, so a pause made by hand is
// lifted when the node next enters a stage.
void Node::pause() {
    if (Scheduler* scheduler = getScheduler()) scheduler->pauseTarget(this);
    if (ActionManager* actions = getActionManager()) actions->pauseTarget(this);
    if (EventDispatcher* dispatcher = getEventDispatcher()) dispatcher->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    if (Scheduler* scheduler = getScheduler()) scheduler->resumeTarget(this);
    if (ActionManager* actions = getActionManager()) actions->resumeTarget(this);
    if (EventDispatcher* dispatcher = getEventDispatcher()) dispatcher->resumeEventListenersForTarget(this, false);
}

// --- components ----------------------------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    // Refuses a component that already belongs to a node, this one included, and then a second one
    // of the same name, since lookup and removal by name rely on the name being unique here.
    if (!component || component->getOwner()) return false;
    if (getComponent(component->getName())) return false;
    // Owner and list entry are in place before `onAdd`, so the component can already use its node
    // and find itself by name.
    component->setOwner(this);
    components_.emplace_back(component);
    component->onAdd();
    if (running_) component->onEnter();
    // The per-frame `update` is what reaches the components, so attaching one also schedules the
    // node, paused if it is off stage.
    scheduleUpdate();
    return true;
}

Component* Node::getComponent(std::string_view name) const {
    for (const RefPtr<Component>& c : components_)
        if (c->getName() == name) return c.get();
    return nullptr;
}

// An unknown name yields null from `getComponent`, which the pointer overload answers with false.
bool Node::removeComponent(std::string_view name) { return removeComponent(getComponent(name)); }

bool Node::removeComponent(Component* component) {
    // A lambda rather than a stored iterator: the notifications below may change the list, so the
    // position is looked up again after each of them.
    auto held = [this, component] { return std::find(components_.begin(), components_.end(), component); };
    if (!component || held() == components_.end()) return false;
    // Alive through its own notifications, which may take it off this node themselves: then that removal is the one.
    RefPtr<Component> removed = component;
    if (running_) component->onExit();
    if (held() == components_.end()) return true;
    component->onRemove();
    auto it = held();
    if (it == components_.end()) return true;
    // Erased only after `onRemove`, so the component is still listed and owned while it is being
    // told. Clearing the owner afterwards lets it be attached to another node.
    components_.erase(it);
    component->setOwner(nullptr);
    return true;
}

void Node::removeAllComponents() {
    while (!components_.empty()) removeComponent(components_.back().get());
}

} // namespace engine
