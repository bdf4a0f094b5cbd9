// The game's screens from the keyboard alone: Enter and Space press home's play, the keys wait for the home
// screen's entrance like taps do, a dialog keeps the keys to its own buttons, and no storm of Enter, Space and Tab
// ever passes the grown-ups' question.
#include "ParentGateSupport.h"
#include "ScreenTestSupport.h"

#include "engine/base/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"


using namespace engine;
using namespace screentest;
using namespace gatetest;

namespace {

class KeyboardButtonsTest : public ScreenFixture {
protected:
    void press(KeyCode key) {
        driver().key(key, true);
        driver().key(key, false);
        driver().step();
    }
    // The focus ring on the running scene, shown.
    bool ringShown() {
        for (Node* child : runningScene()->getChildren())
            if (dynamic_cast<ui::FocusRing*>(child) && child->isVisible()) return true;
        return false;
    }
};

TEST_F(KeyboardButtonsTest, EnterOrSpacePressHomesPlayOnceItIsShown) {
    for (KeyCode key : {KeyCode::Enter, KeyCode::Space}) {
        SCOPED_TRACE(key == KeyCode::Enter ? "enter" : "space");
        TearDown();
        SetUp();
        launchToHome();
        runHomeTo(1.5); // play has not come in yet: nothing to press
        press(key);
        driver().step(10);
        EXPECT_EQ(interlude(), nullptr);
        runHomeTo(3.0);
        ASSERT_TRUE(driver().isShown("btn_play"));
        press(key);
        EXPECT_NE(interlude(), nullptr) << "play took the press, as from a tap";
    }
}

TEST_F(KeyboardButtonsTest, KeysDuringThePageTurnToHomeDoNothing) {
    launch();
    ASSERT_TRUE(stepUntil([this] { return transition() != nullptr; }, 12.0)) << "the page never turned";
    for (KeyCode key : {KeyCode::Tab, KeyCode::Enter, KeyCode::Space}) press(key);
    EXPECT_FALSE(ringShown());
    EXPECT_EQ(interlude(), nullptr);
}

TEST_F(KeyboardButtonsTest, TheQuitQuestionKeepsTheKeysAndEnterAloneDoesNotQuit) {
    launchToHome();
    runHomeTo(3.0);
    driver().backKey();
    driver().step();
    MyDialog* question = dialog();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(stepUntil([question] { return !question->getIsChange(); }, 2.0));
    press(KeyCode::Enter); // yes and no: neither is a way forward
    driver().step(30);
    EXPECT_EQ(dialog(), question) << "still asking";
    press(KeyCode::Tab);
    EXPECT_TRUE(ringShown()) << "on one of the question's buttons";
    driver().tap({5, 5}); // a touch hides it
    EXPECT_FALSE(ringShown());
    driver().backKey();
    driver().step(60);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(driver().runningScreenName(), "HomeLayer") << "Enter alone never quits";
}

class KeyStormTest : public KeyboardButtonsTest, public ::testing::WithParamInterface<std::uint64_t> {};

// Enter, Space, Tab and Shift+Tab at random while the gate is open, the gate opened again each time it closes.
TEST_P(KeyStormTest, EnterSpaceAndTabStormsNeverPassTheGate) {
    launchToHome();
    runHomeTo(3.0);
    Random random(GetParam());
    Random::shared().setSeed(GetParam() * 7919);
    const KeyCode keys[] = {KeyCode::Enter, KeyCode::Space, KeyCode::Tab, KeyCode::BackTab};
    int openings = 0, closings = 0;
    RefPtr<ParentGate> current;
    for (int input = 0; input < 2000; ++input) {
        ParentGate* gate = openGate();
        if (gate != current.get()) {
            if (current) {
                ASSERT_FALSE(current->hasPassed()) << "passed at input " << input;
                ++closings;
            }
            current = gate;
            if (gate) ++openings;
        }
        ASSERT_EQ(driver().runningScreenName(), "HomeLayer") << "left home at input " << input;
        if (!gate) {
            driver().tap(driver().worldPosition("btn_privacy"));
            continue;
        }
        ASSERT_TRUE(gate->getTyped().empty()) << "keys typed on the gate at input " << input;
        press(keys[random.intRange(0, 3)]);
    }
    EXPECT_GT(openings, 5) << "the storm met the gate again and again";
    EXPECT_GT(closings, 0) << "and closed it (the close button is reachable)";
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStormTest, ::testing::Values(1u, 2u, 3u));

} // namespace
