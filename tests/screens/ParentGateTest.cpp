// The grown-ups' question in front of the privacy statement: random taps and drags never get through it, the right
// sum does and shows the statement that comes with the game, and every other way out (a wrong sum, the close
// button, a tap beside the card, the back key) closes it and leaves the player on the home screen.
#include "ParentGateSupport.h"
#include "ScreenTestSupport.h"
#include "tests/bridge/RecordingLauncher.h"

#include "helpers/PrivacyStatement.h"

#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <set>
#include <utility>

using namespace engine;
using namespace screentest;
using namespace gatetest;

namespace {

// Opens the gate from the home screen's privacy button, answers or leaves it in different ways,
// and checks what is left on the running scene. The gate and the statement are both looked up
// afresh among the scene's children, so null means that none is open. A usual round goes through
// tapPrivacy, a wait until the gate takes input, one action, gateGoes and expectStillHome. Tests
// that ask a gate whether it was passed hold a reference to it, because by then it has left the
// scene.
PrivacyStatement* openStatement() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* statement = dynamic_cast<PrivacyStatement*>(child)) return statement;
    return nullptr;
}

class ParentGateTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        launchToHome();
        runHomeTo(3.0); // the intro has played
    }

    ParentGate* tapPrivacy() {
        driver().tap(driver().worldPosition("btn_privacy"));
        return openGate();
    }
    // Steps until nothing of the gate is left; whether it went within two seconds.
    bool gateGoes() {
        return stepUntil([] { return openGate() == nullptr; }, 2.0);
    }
    void expectStillHome() {
        EXPECT_EQ(driver().runningScreenName(), "HomeLayer");
        EXPECT_EQ(openStatement(), nullptr);
        EXPECT_EQ(dialog(), nullptr) << "no other dialog (the quit question) opened";
        EXPECT_TRUE(launcher_.launched.empty()) << "nothing was started outside the game";
    }

    // As a member of the fixture it is built before SetUp launches the game and outlives TearDown.
    RecordingLauncher launcher_;
};

// Random input over the whole screen while the gate is open, the gate opened again each time it closes: a child
// hammering the screen meets the question many times, types on its keys and taps its tick, and never passes.
class TapStormTest : public ParentGateTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(TapStormTest, RandomTapsAndDragsNeverPassTheGate) {
    Random random(GetParam());
    // The taps come from their own generator, so drawing them does not advance the shared one.
    // Both are seeded after SetUp has reached home, so a run does not depend on what was drawn
    // during the launch.
    Random::shared().setSeed(GetParam() * 7919);
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    const Size visible = Director::getInstance()->getVisibleSize();
    // The braces fix the order, x before y, so one seed gives the same points whatever the
    // compiler.
    auto anywhere = [&] { return origin + Vec2{random.range(0, visible.width), random.range(0, visible.height)}; };
    int openings = 0, typedInFull = 0;
    // Holding the last gate seen lets hasPassed be asked after it has closed. It also keeps its
    // address in use, so a new gate can never be mistaken for the old one in the comparison below.
    RefPtr<ParentGate> current;
    for (int input = 0; input < 3000; ++input) {
        ParentGate* gate = openGate();
        // True when a gate has opened, closed or been replaced since the last input; in the last
        // two cases the one that went is checked before it is let go.
        if (gate != current.get()) {
            if (current) {
                ASSERT_FALSE(current->hasPassed()) << "passed at input " << input;
            }
            current = gate;
            if (gate) ++openings;
        }
        ASSERT_EQ(openStatement(), nullptr) << "the statement showed at input " << input;
        if (!gate) {
            tapPrivacy();
            continue;
        }
        // Counts inputs that find a full answer, not separate answers: one that stays full over
        // three inputs counts three times.
        if (gate->getTyped().size() == ParentGate::kAnswerDigits) ++typedInFull;
        const float kind = random.uniform();
        // Three quarters taps, a fifth drags and the rest pauses: 0.5 taps, 0.8 drags, 0.97 waits.
        if (kind < 0.75f) {
            driver().tap(anywhere());
        } else if (kind < 0.95f) {
            std::vector<Vec2> path;
            for (int i = random.intRange(2, 4); i > 0; --i) path.push_back(anywhere());
            driver().drag(path, random.range(0.05f, 0.5f));
        } else {
            driver().step(random.intRange(1, 30)); // a pause
        }
    }
    // A gate still open when the loop ends was not checked in it, since that happens only once a
    // gate has gone.
    if (current) {
        EXPECT_FALSE(current->hasPassed());
    }
    EXPECT_EQ(openStatement(), nullptr);
    // Without these two lower bounds the test would also succeed if the taps hardly ever reached a
    // gate or its keys.
    EXPECT_GT(openings, 100) << "the storm met the gate often";
    EXPECT_GT(typedInFull, 0) << "and filled its answer now and then";
    // The back key is pressed only while a gate takes input. With the gate already on its way out,
    // the key could reach the home screen and bring up the quit question, which expectStillHome
    // rejects.
    if (ParentGate* last = openGate(); last && waitForInput(driver(), last)) driver().backKey(); // or going out
    ASSERT_TRUE(gateGoes());
    expectStillHome();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TapStormTest, ::testing::Values(1u, 2u, 3u, 4u));

TEST_F(ParentGateTest, TheRightSumShowsThePrivacyStatementThatComesWithTheGame) {
    ASSERT_NE(tapPrivacy(), nullptr) << "the privacy button asks first";
    EXPECT_EQ(openStatement(), nullptr);
    passGate(driver());
    ASSERT_TRUE(stepUntil([] { return openStatement() != nullptr; }, 1.0));
    PrivacyStatement* statement = openStatement();

    const auto shipped = FileUtils::readText(FileUtils::getInstance().fullPathForFilename(PrivacyStatement::kTextFile));
    ASSERT_TRUE(shipped) << "the statement is packaged";
    EXPECT_NE(shipped->find("collects nothing"), std::string::npos);
    ASSERT_NE(statement->getScroll(), nullptr);
    auto* words = dynamic_cast<ui::Text*>(statement->getNodeByName(PrivacyStatement::kTextName));
    ASSERT_NE(words, nullptr);
    // The file ends with a line break that the shown text does not have, so it is added back
    // before comparing.
    EXPECT_EQ(words->getString() + "\n", *shipped);
    EXPECT_GE(statement->getScroll()->getInnerContainerSize().height, words->getContentSize().height)
        << "all of it can be scrolled to";
    EXPECT_TRUE(launcher_.launched.empty()) << "shown in the game: no browser";
}

// Each way out of the gate, in turn; the question is asked anew each time.
TEST_F(ParentGateTest, EveryOtherAnswerClosesTheGateAndStaysHome) {
    struct WayOut {
        const char* name;
        std::function<void(ParentGate*)> act;
    };
    const WayOut ways[] = {
        {"a wrong sum", [this](ParentGate* g) { typeAndConfirm(driver(), g, std::to_string(g->getAnswer() + 1)); }},
        {"the sum's digits reversed",
         [this](ParentGate* g) {
             std::string digits = std::to_string(g->getAnswer());
             // Equal digits would read the same reversed and be the right answer, so the second is
             // changed first: 33 becomes 34 and is typed as 43, 99 becomes 90 and is typed as 09.
             // A sum such as 42 is simply typed as 24.
             if (digits[0] == digits[1]) digits[1] = digits[1] == '9' ? '0' : char(digits[1] + 1);
             typeAndConfirm(driver(), g, {digits[1], digits[0]});
         }},
        {"the tick alone", [this](ParentGate* g) { typeAndConfirm(driver(), g, ""); }},
        {"the right digits without the tick then close",
         [this](ParentGate* g) {
             // Shows that typing the right sum does not pass the gate by itself.
             for (char d : std::to_string(g->getAnswer()))
                 driver().tap(g->getPosinWord(ParentGate::kKeyPrefix + std::string(1, d)));
             driver().tap(g->getPosinWord(MyDialog::closeName));
         }},
        {"the close button", [this](ParentGate* g) { driver().tap(g->getPosinWord(MyDialog::closeName)); }},
        {"a tap beside the card",
         [this](ParentGate*) {
             driver().tap(Director::getInstance()->getVisibleOrigin() + Vec2{8, 8});
         }},
        {"the back key", [this](ParentGate*) { driver().backKey(); }},
    };
    std::set<std::pair<int, int>> questions;
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        ParentGate* gate = tapPrivacy();
        ASSERT_NE(gate, nullptr);
        // Keeps the gate alive after it has closed, for the hasPassed check below.
        RefPtr<ParentGate> kept(gate);
        questions.insert({gate->getFirst(), gate->getSecond()});
        EXPECT_GE(gate->getFirst(), ParentGate::kSmallest);
        EXPECT_LE(gate->getSecond(), ParentGate::kLargest);
        ASSERT_TRUE(waitForInput(driver(), gate));
        way.act(gate);
        ASSERT_TRUE(gateGoes());
        EXPECT_FALSE(kept->hasPassed());
        // Gives a statement or quit question that comes late the time to show up before the check.
        driver().step(30);
        expectStillHome();
    }
    // A set drops repeats, so of the seven questions asked two may be chance repeats.
    EXPECT_GE(questions.size(), 5u) << "the question changes from one gate to the next";
}

TEST_F(ParentGateTest, TheStatementClosesWithItsButtonAndTheBackKey) {
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        ASSERT_NE(tapPrivacy(), nullptr);
        passGate(driver());
        // Waits for the statement to finish coming in as well, so that the close button or back
        // key is not tried during its entrance.
        ASSERT_TRUE(stepUntil([] { return openStatement() && !openStatement()->getIsChange(); }, 2.0));
        if (backKey) driver().backKey();
        else driver().tap(openStatement()->getPosinWord(MyDialog::closeName));
        ASSERT_TRUE(stepUntil([] { return openStatement() == nullptr; }, 2.0));
        driver().step(30);
        expectStillHome();
    }
}

} // namespace
