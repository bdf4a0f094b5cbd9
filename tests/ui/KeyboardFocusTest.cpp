// The keys' focus among buttons: which buttons Tab reaches and in what order, what Enter and Space press, the
// ring's showing and hiding, and the dispatcher's switch holding keys back.
#include "GameFixture.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/Layout.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// Runs each test in a fresh scene with a keeper installed on the director's dispatcher. Tests
// place buttons, send keys through the driver, then compare the keeper's state and the names in
// clicks_ with what they expect.
class KeyboardFocusTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene_ = Scene::create();
        driver().director().runWithScene(scene_);
        driver().step();
        KeyboardFocus::Rules rules;
        rules.defaultNames = {"play", "next"};
        // Reads refusedDefault_ at each call, so a test can change the refusal after the install.
        // While it is empty, no named button is refused.
        rules.mayBeDefault = [this](const Button& b) { return b.getName() != refusedDefault_; };
        keeper_ = KeyboardFocus::install(*driver().director().getEventDispatcher(), rules);
        // A fatal failure here keeps the test body from running, so the tests use keeper_ without
        // checking it.
        ASSERT_NE(keeper_.get(), nullptr);
    }
    void TearDown() override {
        // Let go before the base fixture tears down, in the reverse order of SetUp. The keeper's
        // rule also captures this fixture.
        keeper_.reset();
        GameFixture::TearDown();
    }

    Button* place(const std::string& name, Vec2 position, Node* parent = nullptr, Size size = {80, 60}) {
        Button* button = Button::create();
        button->setName(name);
        button->setContentSize(size);
        button->setPosition(position);
        (parent ? parent : scene_)->addChild(button);
        // Records a click only when a touch ends on the button, so clicks_ shows completed presses
        // in their order. The name is captured by value because the argument is gone by then.
        button->addTouchEventListener([this, name](Ref*, TouchEventType type) {
            if (type == TouchEventType::Ended) clicks_.push_back(name);
        });
        return button;
    }
    // Sends key down and key up before a single step, so a test sees the state one frame after the
    // whole stroke.
    void press(KeyCode key) {
        driver().key(key, true);
        driver().key(key, false);
        driver().step();
    }
    // A name stands in for no focus, so a failed comparison stays readable and no null is
    // followed.
    std::string focusedName() const { return keeper_->focused() ? keeper_->focused()->getName() : "(none)"; }
    std::vector<std::string> reachableNames() const {
        std::vector<std::string> names;
        for (Button* b : keeper_->reachableButtons()) names.push_back(b->getName());
        return names;
    }

    Scene* scene_ = nullptr;
    RefPtr<KeyboardFocus> keeper_;
    std::vector<std::string> clicks_;
    // Name of the one button that may not be the default.
    std::string refusedDefault_;
};

TEST_F(KeyboardFocusTest, TabGoesTopToBottomThenLeftToRightAndWraps) {
    // Placed out of order; "b" sits a little lower than "a" but in its row.
    place("d", {400, 200});
    // Ten units below "a" at 690 against 700, yet still the same row, so x decides: 100 comes
    // before 400. A strict sort by height would give the same order here only because "a" is also
    // the higher one.
    place("b", {400, 690});
    place("c", {100, 200});
    place("a", {100, 700});
    place("top", {300, 900});
    EXPECT_EQ(reachableNames(), (std::vector<std::string>{"top", "a", "b", "c", "d"}));

    std::vector<std::string> visited;
    // Six presses over five buttons, so the last one has to wrap to "top".
    for (int i = 0; i < 6; ++i) {
        press(KeyCode::Tab);
        visited.push_back(focusedName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"top", "a", "b", "c", "d", "top"})) << "wraps after the last";
    visited.clear();
    // The focus stands on "top" from the loop above, so the first step back wraps to "d" and the
    // second reaches "c".
    for (int i = 0; i < 2; ++i) {
        press(KeyCode::BackTab);
        visited.push_back(focusedName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"d", "c"})) << "Shift+Tab goes back, wrapping before the first";
    EXPECT_TRUE(clicks_.empty()) << "moving the focus presses nothing";
}

TEST_F(KeyboardFocusTest, FirstShiftTabGoesToTheLast) {
    place("a", {100, 700});
    place("b", {100, 200});
    press(KeyCode::BackTab);
    EXPECT_EQ(focusedName(), "b");
}

// Each case puts one button that no tap could press beside a plain one: Tab reaches the plain one only.
TEST_F(KeyboardFocusTest, ButtonsATapCouldNotPressAreSkipped) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Button&)> spoil;
    };
    const Case cases[] = {
        {"disabled", [](Scene&, Button& b) { b.setEnabled(false); }},
        {"not touch-enabled", [](Scene&, Button& b) { b.setTouchEnabled(false); }},
        {"hidden", [](Scene&, Button& b) { b.setVisible(false); }},
        {"under a hidden parent",
         [](Scene& scene, Button& b) {
             Node* parent = Node::create();
             parent->setVisible(false);
             scene.addChild(parent);
             // Holds a reference across the move, so taking the button out of the scene cannot
             // free it before the new parent has it.
             RefPtr<Button> kept = &b;
             b.removeFromParent();
             parent->addChild(&b);
         }},
        {"faded out", [](Scene&, Button& b) { b.setOpacity(0); }},
        {"outside the frame", [](Scene&, Button& b) { b.setPosition({-300, 500}); }},
        {"without a touch callback", [](Scene&, Button& b) { b.addTouchEventListener(nullptr); }},
        {"covered by a later swallowing widget",
         [](Scene& scene, Button& b) {
             Layout* cover = Layout::create();
             cover->setContentSize({200, 200});
             cover->setPosition(b.getPosition());
             cover->setTouchEnabled(true);
             // Order 5 puts the cover in front of the button, which place adds without an order.
             scene.addChild(cover, 5);
         }},
        {"covered by a later node that swallows every touch",
         [](Scene& scene, Button& b) {
             Node* shade = Node::create();
             shade->setContentSize({200, 200});
             // Shifted by half the shade's size: for the button at {300, 300} it starts at {200,
             // 200} and, measured from its lower left corner, reaches {400, 400} with the button
             // in the middle.
             shade->setPosition(b.getPosition() - Vec2{100, 100});
             auto* swallow = EventListenerTouchOneByOne::create();
             swallow->setSwallowTouches(true);
             swallow->onTouchBegan = [](Touch*, Event*) { return true; };
             scene.addChild(shade, 5);
             Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, shade);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the last case's buttons and covers, which would otherwise be reachable or block
        // the new ones.
        scene_->removeAllChildren();
        clicks_.clear();
        Button* plain = place("plain", {300, 800});
        Button* spoiled = place("play", {300, 300});
        c.spoil(*scene_, *spoiled);
        driver().step();
        EXPECT_EQ(keeper_->reachableButtons(), std::vector<Button*>{plain});
        press(KeyCode::Enter); // "play" is the default, when it can be pressed
        EXPECT_TRUE(clicks_.empty()) << "the spoiled default is not pressed";
        press(KeyCode::Tab);
        // The second Tab is the telling one. "play" lies below "plain", so it would take the focus
        // here if it were reachable; with one button left, the focus wraps back to "plain".
        press(KeyCode::Tab);
        EXPECT_EQ(focusedName(), "plain");
    }
    // The covering widget itself is no button; a button drawn in front of a swallowing widget stays reachable.
    scene_->removeAllChildren();
    Layout* back = Layout::create();
    back->setContentSize({640, 960});
    back->setTouchEnabled(true);
    scene_->addChild(back);
    // Added after the layout with no order of its own, so it lies in front of it.
    Button* front = place("front", {300, 300});
    EXPECT_EQ(keeper_->reachableButtons(), std::vector<Button*>{front});
}

TEST_F(KeyboardFocusTest, EnterAndSpacePressTheFocusedButtonOnceThroughTheTouchPath) {
    for (KeyCode key : {KeyCode::Enter, KeyCode::Space}) {
        SCOPED_TRACE(key == KeyCode::Enter ? "enter" : "space");
        // The second key starts afresh: the button focused in the first round leaves the scene,
        // and two Tabs must again go from "play" to "other".
        scene_->removeAllChildren();
        clicks_.clear();
        place("play", {300, 800});
        Button* other = place("other", {300, 300});
        press(KeyCode::Tab);
        press(KeyCode::Tab);
        ASSERT_EQ(focusedName(), "other");
        press(key);
        // Comparing the whole list also proves that one stroke clicks once.
        EXPECT_EQ(clicks_, std::vector<std::string>{"other"}) << "the focused one, not the default";
        EXPECT_FALSE(other->isHighlighted()) << "released again";
    }
}

TEST_F(KeyboardFocusTest, WithoutFocusEnterPressesTheMainButtonWhenThereIsOne) {
    struct Case {
        const char* what;
        std::vector<const char*> names;
        std::string refused;
        std::vector<std::string> pressed;
    };
    const Case cases[] = {
        {"play", {"other", "play"}, "", {"play"}},
        {"next", {"next", "other"}, "", {"next"}},
        {"play before next", {"next", "play"}, "", {"play"}},
        {"no main button", {"other", "more"}, "", {}},
        {"a main button the rules refuse", {"other", "play"}, "play", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene_->removeAllChildren();
        clicks_.clear();
        refusedDefault_ = c.refused;
        float y = 800;
        // The first name lands at 600 and the second at 400. In the "play before next" case "next"
        // is therefore the higher button, yet "play" is pressed: the order of defaultNames counts,
        // not the position.
        for (const char* name : c.names) place(name, {300, y -= 200});
        press(KeyCode::Enter);
        EXPECT_EQ(clicks_, c.pressed);
    }
}

TEST_F(KeyboardFocusTest, TheRingShowsOnlyAfterAKeyAndATouchHidesItAndForgetsTheFocus) {
    place("play", {300, 800});
    Button* other = place("other", {300, 300});
    EXPECT_EQ(keeper_->ring(), nullptr) << "nothing is added to the scene before a key";
    press(KeyCode::Tab);
    press(KeyCode::Tab);
    // Fatal on failure, because the lines below follow the ring's pointer.
    ASSERT_TRUE(keeper_->isRingShown());
    EXPECT_EQ(keeper_->ring()->getParent(), scene_);
    // Half of the default 80 by 60 size, so this is the button's middle in world space.
    const Vec2 centre = other->convertToWorldSpace({40, 30});
    EXPECT_NEAR(keeper_->ring()->getPosition().x, centre.x, 0.01);
    EXPECT_NEAR(keeper_->ring()->getPosition().y, centre.y, 0.01);
    other->setPosition({300, 400}); // the ring follows a button that moves
    // The ring catches up during a frame, not at the moment the button moves.
    driver().step();
    EXPECT_NEAR(keeper_->ring()->getPosition().y, 400, 0.01);

    driver().tap({600, 50}); // on nothing
    EXPECT_FALSE(keeper_->isRingShown());
    EXPECT_EQ(keeper_->focused(), nullptr);
    driver().step(30);
    EXPECT_FALSE(keeper_->isRingShown()) << "stays hidden";
    press(KeyCode::Enter);
    EXPECT_EQ(clicks_, std::vector<std::string>{"play"}) << "the forgotten focus is not pressed, the default is";
}

TEST_F(KeyboardFocusTest, AFocusedButtonThatCanNoLongerBePressedLosesTheRing) {
    place("play", {300, 800});
    Button* other = place("other", {300, 300});
    // With no focus yet, one step back goes straight to the lowest button.
    press(KeyCode::BackTab);
    ASSERT_EQ(focusedName(), "other");
    other->setEnabled(false);
    // No key is sent here: a frame alone must notice that the button is disabled.
    driver().step();
    EXPECT_FALSE(keeper_->isRingShown());
    press(KeyCode::Enter);
    EXPECT_EQ(clicks_, std::vector<std::string>{"play"});
}

TEST_F(KeyboardFocusTest, KeysDoNothingWhileTheDispatcherIsSwitchedOff) {
    place("play", {300, 800});
    EventDispatcher* dispatcher = driver().director().getEventDispatcher();
    dispatcher->setEnabled(false); // as during a screen's entrance
    for (KeyCode key : {KeyCode::Tab, KeyCode::Enter, KeyCode::Space, KeyCode::BackTab}) press(key);
    EXPECT_TRUE(clicks_.empty());
    EXPECT_FALSE(keeper_->isRingShown());
    dispatcher->setEnabled(true);
    // Exactly one click afterwards shows that the earlier Enter and Space were dropped, not kept
    // for later.
    press(KeyCode::Enter);
    EXPECT_EQ(clicks_, std::vector<std::string>{"play"});
}

TEST_F(KeyboardFocusTest, UninstalledItTakesNoKeys) {
    place("play", {300, 800});
    // The fixture still holds the keeper, so its state can be asked after it has left the
    // dispatcher.
    keeper_->uninstall();
    press(KeyCode::Enter);
    press(KeyCode::Tab);
    EXPECT_TRUE(clicks_.empty());
    EXPECT_FALSE(keeper_->isRingShown());
}

} // namespace
