/*
 * Turns key presses into a moving button focus and into synthetic taps. A key listener feeds
 * handleKey(), which either moves the focus or presses a target, and a touch listener drops the
 * focus when a real touch begins. Nothing about which buttons can be pressed is cached:
 * reachableButtons() scans the running scene again whenever the focus is moved, read or defaulted,
 * so a stored focus counts only while its button is still in that list. The ring pulls its bounds
 * through focusBounds(), which also forgets a focus that has become unreachable.
 */
#include "engine/ui/KeyboardFocus.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneGraphQueries.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace engine::ui {

namespace {

// The node's content rectangle in world space (the box round its four corners).
Rect worldBounds(const Node& node) {
    // All four corners are needed because a rotated or flipped node can have any of them as its
    // extreme: a 100 × 40 node turned by 90 degrees gives a 40 × 100 box.
    const Size size = node.getContentSize();
    const Vec2 corners[] = {node.convertToWorldSpace({0, 0}), node.convertToWorldSpace({size.width, 0}),
                            node.convertToWorldSpace({0, size.height}),
                            node.convertToWorldSpace({size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Visibility is checked up the whole parent chain, while opacity is read from the node itself as
// its displayed value.
bool shownAndOpaque(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node.getDisplayedOpacity() > 0;
}

bool isInside(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// Whether `node`, which swallows the touches it claims, would take a tap at `point`: a widget by its own rules, any
// other node when the point lies on its content rectangle.
bool wouldTakeTap(const Node& node, Vec2 point) {
    if (auto* widget = dynamic_cast<const Widget*>(&node))
        return widget->isEnabled() && widget->isShownOnScreen() && widget->hitTest(point) &&
               widget->isInsideClippingAncestors(point);
    return shownAndOpaque(node) && worldBounds(node).containsPoint(point);
}

// Top to bottom in rows, then left to right: a button whose centre lies within half its height of a row's first
// belongs to that row.
void sortInReadingOrder(std::vector<Button*>& buttons) {
    // Bounds are computed once up front, so the comparisons don't convert corners again and again.
    std::unordered_map<const Button*, Rect> bounds;
    for (const Button* b : buttons) bounds.emplace(b, worldBounds(*b));
    std::stable_sort(buttons.begin(), buttons.end(),
                     [&](const Button* a, const Button* b) { return bounds[a].getMidY() > bounds[b].getMidY(); });
    std::vector<Button*> sorted;
    for (std::size_t rowStart = 0; rowStart < buttons.size();) {
        // Rows are measured from their first, highest button rather than from neighbour to
        // neighbour, so a staircase of buttons can't drift into one row. With a first centre at y
        // 500 and height 80, a centre at 470 joins (30 <= 40) and one at 455 starts a new row.
        const Rect& first = bounds[buttons[rowStart]];
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < buttons.size() &&
               first.getMidY() - bounds[buttons[rowEnd]].getMidY() <= first.size.height / 2)
            ++rowEnd;
        std::stable_sort(buttons.begin() + rowStart, buttons.begin() + rowEnd,
                         [&](const Button* a, const Button* b) { return bounds[a].getMidX() < bounds[b].getMidX(); });
        rowStart = rowEnd;
    }
}

} // namespace

KeyboardFocus* KeyboardFocus::install(EventDispatcher& dispatcher, Rules rules) {
    auto* keeper = new (std::nothrow) KeyboardFocus();
    if (!keeper) return nullptr;
    keeper->autorelease();
    keeper->rules_ = std::move(rules);
    keeper->dispatcher_ = &dispatcher;
    // Both callbacks capture this reference, so the keeper outlives its autorelease for as long as
    // the listeners exist. The keeper itself holds the listeners by plain pointer, which avoids an
    // ownership cycle.
    RefPtr<KeyboardFocus> held = keeper; // the listeners keep the keeper

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [held](KeyCode key, Event* event) {
        if (held->handleKey(key)) event->stopPropagation();
    };
    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [held](Touch*, Event*) {
        // press() sends its tap through this same dispatcher; without the check, pressing a button
        // by key would clear its own focus.
        if (!held->pressing_) {
            held->focused_.reset();
            held->hideRing();
        }
        return false; // it only watches
    };
    dispatcher.addEventListenerWithFixedPriority(keys, kKeyPriority);
    dispatcher.addEventListenerWithFixedPriority(touches, kTouchPriority);
    keeper->keyListener_ = keys;
    keeper->touchListener_ = touches;
    return keeper;
}

KeyboardFocus::~KeyboardFocus() {
    // The ring's callback captures this keeper, so the ring must leave the scene before the keeper
    // goes.
    if (ring_) ring_->removeFromParent();
}

void KeyboardFocus::uninstall() {
    RefPtr<KeyboardFocus> keep = this; // removing the listeners lets go of the keeper
    hideRing();
    focused_.reset();
    if (dispatcher_) {
        dispatcher_->removeEventListener(keyListener_);
        dispatcher_->removeEventListener(touchListener_);
    }
    dispatcher_ = nullptr;
    // With dispatcher_ null, reachableButtons() returns an empty list and press() does nothing, so
    // later calls find no target.
    keyListener_ = touchListener_ = nullptr;
}

std::vector<Button*> KeyboardFocus::reachableButtons() const {
    std::vector<Button*> buttons;
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!dispatcher_ || !scene) return buttons;
    const Rect shown{director->getVisibleOrigin(), director->getVisibleSize()};
    const std::vector<Node*> listening = dispatcher_->touchListenerNodes();
    const std::unordered_set<const Node*> swallowing = [&] {
        std::vector<Node*> nodes = dispatcher_->swallowingTouchNodes();
        return std::unordered_set<const Node*>(nodes.begin(), nodes.end());
    }();
    const std::unordered_set<const Node*> listened(listening.begin(), listening.end());
    // Later entries in this list are drawn on top, which is what the covering test below relies
    // on.
    const std::vector<const Node*> order = sceneGraphQueries([scene] { return scene; }).drawingOrder();

    for (std::size_t i = 0; i < order.size(); ++i) {
        auto* button = dynamic_cast<Button*>(const_cast<Node*>(order[i]));
        if (!button || !listened.count(button)) continue;
        if (!button->isTouchEnabled() || !button->isEnabled() || !button->hasTouchEventListener()) continue;
        if (rules_.focusable && !rules_.focusable(*button)) continue;
        if (!shownAndOpaque(*button)) continue;
        const Rect bounds = worldBounds(*button);
        // The same point press() taps, so the tests below judge the spot the tap will land on.
        const Vec2 centre = bounds.center();
        if (bounds.size.width <= 0 || bounds.size.height <= 0 || !shown.containsPoint(centre)) continue;
        if (!button->hitTest(centre) || !button->isInsideClippingAncestors(centre)) continue;
        bool covered = false;
        // Only nodes drawn after the button can cover it. The button's own descendants are
        // skipped, since a swallowing child is part of the button and not an obstacle.
        for (std::size_t j = i + 1; j < order.size() && !covered; ++j)
            covered = swallowing.count(order[j]) && !isInside(order[j], button) && wouldTakeTap(*order[j], centre);
        if (!covered) buttons.push_back(button);
    }
    sortInReadingOrder(buttons);
    return buttons;
}

Button* KeyboardFocus::defaultButton() const {
    const std::vector<Button*> buttons = reachableButtons();
    // Names form the outer loop, so an earlier name wins even if a button with a later name comes
    // first in reading order.
    for (const std::string& name : rules_.defaultNames)
        for (Button* button : buttons)
            if (button->getName() == name && (!rules_.mayBeDefault || rules_.mayBeDefault(*button))) return button;
    return nullptr;
}

Button* KeyboardFocus::focused() const {
    if (!focused_) return nullptr;
    // The stored focus is compared with a fresh list and left in place when absent; focusBounds()
    // is what clears it.
    const std::vector<Button*> buttons = reachableButtons();
    return std::find(buttons.begin(), buttons.end(), focused_.get()) != buttons.end() ? focused_.get() : nullptr;
}

bool KeyboardFocus::isRingShown() const { return ring_ && ring_->getParent() && ring_->isVisible(); }

bool KeyboardFocus::handleKey(KeyCode key) {
    switch (key) {
    case KeyCode::Tab: moveFocus(+1); return true;
    case KeyCode::BackTab: moveFocus(-1); return true;
    case KeyCode::Enter:
    case KeyCode::Space: {
        Button* target = focused();
        if (!target) target = defaultButton();
        if (target) press(target);
        // The key counts as handled even with no target, so Enter and Space never pass on to later
        // key listeners.
        return true;
    }
    default: return false;
    }
}

void KeyboardFocus::moveFocus(int step) {
    const std::vector<Button*> buttons = reachableButtons();
    if (buttons.empty()) {
        focused_.reset();
        hideRing();
        return;
    }
    const auto n = static_cast<long>(buttons.size());
    // An empty focus, or one no longer reachable, is not found, so the move starts from an end of
    // the list.
    auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    long next;
    if (at == buttons.end()) next = step > 0 ? 0 : n - 1; // the first Tab goes to the first, BackTab to the last
    else next = ((at - buttons.begin()) + step + n) % n;
    // Adding n before the remainder keeps it from going negative: with 3 buttons, index 0 and step
    // -1 give (0 - 1 + 3) % 3 = 2.
    focused_ = buttons[static_cast<std::size_t>(next)];
    showRing();
}

void KeyboardFocus::press(Button* button) {
    if (!dispatcher_) return;
    // The button's callback may remove it from the scene, so this reference keeps it alive through
    // both phases.
    RefPtr<Button> keep = button;
    const Vec2 centre = worldBounds(*button).center();
    RefPtr<Touch> touch = Touch::create(0, centre);
    // Covers both dispatches, so the watching touch listener can tell this tap from a player's.
    pressing_ = true;
    EventTouch began(EventTouch::Phase::Began, {touch.get()});
    dispatcher_->dispatchTouchEvent(began);
    EventTouch ended(EventTouch::Phase::Ended, {touch.get()});
    dispatcher_->dispatchTouchEvent(ended);
    pressing_ = false;
}

Rect KeyboardFocus::focusBounds() {
    Button* button = focused();
    if (!button) {
        // Dropping the focus here means it doesn't jump back if the button becomes pressable again
        // later.
        focused_.reset();
        return {};
    }
    return worldBounds(*button);
}

void KeyboardFocus::showRing() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (!ring_) {
        ring_ = FocusRing::create(rules_.ringColor, [this] { return focusBounds(); });
        if (!ring_) return;
    }
    // The ring is a child of one scene, so after a scene change it is moved to the running one at
    // the next focus move.
    if (ring_->getParent() != scene) {
        ring_->removeFromParent();
        scene->addChild(ring_.get(), kRingZOrder);
    }
    // Places the ring at once, so a focus move shows without waiting for the next update.
    ring_->place();
}

// Hiding alone doesn't last: place() shows the ring again while there are bounds to follow, so
// callers also reset focused_.
void KeyboardFocus::hideRing() {
    if (ring_) ring_->setVisible(false);
}

} // namespace engine::ui
