/*
 * Checks which widget gets a touch and which events it reports for it. Widgets are placed on a
 * running scene with a callback that records events in one shared list, in the order they arrive
 * and with their sender. Tests send taps, drags or single touch steps through the driver and then
 * pick one widget's events out of that list. Began followed by Ended is a click; Began followed by
 * Canceled is a press that was given up. Positions are widget centres, so the spans to hit or miss
 * follow from position and half the size.
 */
#include "GameFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"

#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// A running scene and widgets placed in it; every touch event a widget reports is recorded.
class WidgetTouchTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene_ = Scene::create();
        driver().director().runWithScene(scene_);
        driver().step();
    }

    // Sizes and positions a new widget, adds it to the given parent, or to the scene when there is
    // none, and starts recording its events. It returns the widget's own type, so a test can go on
    // with Button or CheckBox methods. The position is in the parent's space.
    template <class W>
    W* place(W* widget, Vec2 position, Size size, Node* parent = nullptr) {
        widget->setContentSize(size);
        widget->setPosition(position);
        (parent ? parent : scene_)->addChild(widget);
        widget->addTouchEventListener([this](Ref* sender, TouchEventType type) { events_.push_back({sender, type}); });
        return widget;
    }
    // One widget's events in the order they came. The sender is only compared as an address, never
    // followed.
    std::vector<TouchEventType> eventsOf(Ref* sender) const {
        std::vector<TouchEventType> out;
        for (const auto& e : events_)
            if (e.sender == sender) out.push_back(e.type);
        return out;
    }

    struct Recorded {
        Ref* sender;
        TouchEventType type;
    };
    Scene* scene_ = nullptr;
    std::vector<Recorded> events_;
};

using T = TouchEventType;

TEST_F(WidgetTouchTest, ATapIsAClickWithItsPositions) {
    Button* button = place(Button::create(), {200, 300}, {100, 50}); // spans 150..250 × 275..325
    driver().tap({210, 310});
    EXPECT_EQ(eventsOf(button), (std::vector<T>{T::Began, T::Ended}));
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(210, 310));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(210, 310));
    EXPECT_FALSE(button->isHighlighted());
}

// The two corners of 150..250 × 275..325 are hits and give two events each, four in all. Half a
// unit outside adds none, so the count stays at 4.
TEST_F(WidgetTouchTest, TheEdgesCountAndOutsideDoesNot) {
    Button* button = place(Button::create(), {200, 300}, {100, 50});
    for (Vec2 p : {Vec2{150, 275}, Vec2{250, 325}}) driver().tap(p);
    EXPECT_EQ(eventsOf(button).size(), 4u);
    for (Vec2 p : {Vec2{149.5f, 300}, Vec2{200, 325.5f}}) driver().tap(p);
    EXPECT_EQ(eventsOf(button).size(), 4u);
}

// What counts is where the finger is when it lifts: off the button the press is canceled, but a
// finger that left and came back still clicks.
TEST_F(WidgetTouchTest, DraggingOffTheButtonCancelsAndComingBackClicks) {
    Button* button = place(Button::create(), {200, 300}, {100, 50});
    driver().drag({{200, 300}, {400, 300}}, 0.2);
    std::vector<T> off = eventsOf(button);
    ASSERT_GE(off.size(), 2u);
    EXPECT_EQ(off.front(), T::Began);
    EXPECT_EQ(off.back(), T::Canceled);
    events_.clear();
    driver().touchDown({200, 300});
    driver().step();
    driver().touchMove({400, 300});
    driver().step();
    EXPECT_FALSE(button->isHighlighted()); // the pressed look only while the finger is over it
    driver().touchMove({210, 300});
    driver().step();
    EXPECT_TRUE(button->isHighlighted());
    driver().touchUp({210, 300});
    driver().step();
    EXPECT_EQ(eventsOf(button).back(), T::Ended);
}

TEST_F(WidgetTouchTest, DisabledHiddenOrTouchOffWidgetsIgnoreTouches) {
    Button* disabled = place(Button::create(), {100, 100}, {80, 80});
    disabled->setEnabled(false);
    Layout* hiddenParent = Layout::create();
    scene_->addChild(hiddenParent);
    hiddenParent->setVisible(false);
    // The button itself is visible and enabled; only its parent is hidden, and that must be
    // enough.
    Button* hidden = place(Button::create(), {300, 100}, {80, 80}, hiddenParent);
    Button* off = place(Button::create(), {500, 100}, {80, 80});
    off->setTouchEnabled(false);
    for (Vec2 p : {Vec2{100, 100}, Vec2{300, 100}, Vec2{500, 100}}) driver().tap(p);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(disabled->isBright());
    disabled->setEnabled(true);
    driver().tap({100, 100});
    EXPECT_EQ(eventsOf(disabled), (std::vector<T>{T::Began, T::Ended}));
    (void)hidden;
}

TEST_F(WidgetTouchTest, TheFrontWidgetSwallowsTheTouch) {
    Button* back = place(Button::create(), {200, 200}, {100, 100});
    Button* front = place(Button::create(), {220, 220}, {100, 100});
    driver().tap({230, 230}); // inside both
    EXPECT_EQ(eventsOf(front), (std::vector<T>{T::Began, T::Ended}));
    EXPECT_TRUE(eventsOf(back).empty());
    front->setSwallowTouches(false);
    driver().tap({230, 230});
    EXPECT_EQ(eventsOf(back), (std::vector<T>{T::Began, T::Ended}));
    driver().tap({160, 160}); // only the back one
    EXPECT_EQ(eventsOf(back).size(), 4u);
}

// The button covers 250..350 across and the clip ends at 300. A tap at 320 is on the button but in
// its clipped half, so it is ignored; 280 is in the half that shows.
TEST_F(WidgetTouchTest, AClippingParentHidesWhatLiesOutsideIt) {
    Layout* clip = place(Layout::create(), {0, 0}, {300, 300});
    clip->setClippingEnabled(true);
    Button* inside = place(Button::create(), {300, 150}, {100, 100}, clip); // half outside the clip
    driver().tap({320, 150});
    EXPECT_TRUE(eventsOf(inside).empty());
    driver().tap({280, 150});
    EXPECT_EQ(eventsOf(inside), (std::vector<T>{T::Began, T::Ended}));
}

// The drag in the middle ends outside, so it neither toggles the box nor gives an Ended. That is
// why three gestures leave only two entries in each list.
TEST_F(WidgetTouchTest, ACheckBoxTogglesOnAReleaseInsideOnly) {
    CheckBox* box = place(CheckBox::create(), {300, 300}, {60, 60});
    std::vector<CheckBoxEventType> changes;
    std::vector<bool> stateSeenByTouchCallback;
    box->addEventListener([&](Ref*, CheckBoxEventType type) { changes.push_back(type); });
    box->addTouchEventListener([&](Ref*, TouchEventType type) {
        if (type == T::Ended) stateSeenByTouchCallback.push_back(box->isSelected());
    });
    driver().tap({300, 300});
    EXPECT_TRUE(box->isSelected());
    driver().drag({{300, 300}, {500, 300}}, 0.1);
    EXPECT_TRUE(box->isSelected());
    driver().tap({310, 290});
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(changes, (std::vector<CheckBoxEventType>{CheckBoxEventType::Selected, CheckBoxEventType::Unselected}));
    // The state flips before the touch callback hears Ended, so a callback can put it back.
    EXPECT_EQ(stateSeenByTouchCallback, (std::vector<bool>{true, false}));
    // Set from code the state changes silently; only a toggle by touch calls the listener.
    box->setSelected(true); // no event
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(WidgetTouchTest, AWidgetAddedAgainAfterRemovalTakesTouchesAgain) {
    Button* button = place(Button::create(), {200, 300}, {100, 50});
    {
        // Needed because the scene's hold on the button ends with its removal, and without another
        // reference it could be destroyed before it is added back. By the end of the block the
        // scene holds it again.
        RefPtr<Button> kept = button; // alive while off the scene
        button->removeFromParent();   // cleanup drops its listener
        scene_->addChild(button);
    }
    driver().tap({200, 300});
    // The recording callback set by place() outlives the removal; what must come back is the
    // button's touch listening.
    EXPECT_EQ(eventsOf(button), (std::vector<T>{T::Began, T::Ended}));
}

} // namespace
