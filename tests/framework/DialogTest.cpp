// The modal dialog: "in" on show (locked until it ends), a button decides the result, "out", then the callback with
// (dialog, result) once the dialog is gone; the back key closes it as no and goes no further.
#include "FrameworkFixture.h"

#include "helpers/MyDialog.h"

#include "engine/ui/Text.h"

using namespace engine;
using namespace framework_test;

namespace {

// Opens dialogs over a recording screen and follows them from showing to the callback. The Dialog
// fixture writes a scene with known "in" and "out" ranges, and open() adds the dialog to the
// running scene, notes the time and stores each callback as an Answer. The cases then advance the
// clock to a chosen point of the animation, tap or press back, and check the answers together with
// the counters of the screen below. Timing matters throughout: input before "in" ends is lost, and
// the answer comes only when "out" is over. The last cases use other files: the game's own
// question and ones lacking text, sound, animations or the file itself.
const std::string kShowSound = "sound/general/dialog_show.mp3";
constexpr double kInSeconds = 24 / 60.0;  // frames 0..24
constexpr double kOutSeconds = 15 / 60.0; // frames 30..45

// The shade stretches over the whole area and takes touches, so taps beside the popup stop at the
// dialog. The popup holds the four deciding buttons and btn_other, which decides nothing.
json dialogScene(bool withTimeline = true) {
    json shade = {{"kind", "panel"},
                  {"name", "shade"},
                  {"backgroundColor", {0, 0, 0}},
                  {"backgroundOpacity", 120},
                  {"touchEnabled", true},
                  {"layout", {{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}, {"stretchWidth", true}, {"stretchHeight", true}}}};
    json text = {{"kind", "text"}, {"name", "pop_Text"}, {"text", "?"}, {"size", {380, 130}}, {"position", {260, 300}}};
    json bg = {{"kind", "image"},
               {"name", "popup_bg"},
               {"picture", {{"file", "popLayer/popup_bg.png"}}},
               {"position", {320, 500}},
               {"touchEnabled", true},
               {"children",
                {text, button("btn_yes", 90, 80, "ui/btn_yes.png"), button("btn_no", 220, 80, "ui/btn_no.png"),
                 button("btn_ok", 350, 80, "ui/btn_ok.png"), button("btn_close", 460, 370, "ui/btn_close.png"),
                 button("btn_other", 260, 200, "ui/btn_pre.png")}}};
    json showAudio = {{"name", "showAudio"}, {"children", {ownSound(kShowSound)}}};
    json timeline = nullptr;
    // The scale rises from 0.2 to 1.0 in "in" and falls back in "out". The equal values at frames
    // 24 and 30 keep it at 1.0 between the two ranges.
    if (withTimeline)
        timeline = {{"animations", {{{"name", "in"}, {"start", 0}, {"end", 24}}, {{"name", "out"}, {"start", 30}, {"end", 45}}}},
                    {"tracks",
                     {{{"node", "popup_bg"},
                       {"property", "scale"},
                       {"frames", {{{"frame", 0}, {"value", 0.2}}, {{"frame", 24}, {"value", 1.0}}, {{"frame", 30}, {"value", 1.0}}, {{"frame", 45}, {"value", 0.2}}}}}}}};
    return sceneSource({shade, bg, showAudio}, timeline);
}

struct Answer {
    MyDialog* dialog;
    int result;
    // Taken inside the callback, since the rule is about that moment: the dialog must already be
    // out of the scene when the callback runs.
    bool hadParent;
    double time;
};

class Dialog : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        dialogFile = writeScene("dialog.csb", dialogScene());
        screen = showScreen(writeScene("below.csb", sceneSource({button("btn_below", 320, 500)})));
        // Returns true like a working game-wide action, so a press that slips past the dialog
        // shows up in keyBackCalls.
        BaseStepLayer::keyBack = [this] {
            ++keyBackCalls;
            return true;
        };
    }

    MyDialog* open(const std::string& file) {
        // Wrapped in keep() because a closing dialog leaves its parent while the cases still hold
        // the pointer.
        MyDialog* dialog = keep(MyDialog::create("Shall we?", file));
        EXPECT_NE(dialog, nullptr);
        // ASSERT_NE can't be used in a function that returns a value, so the null case returns by
        // hand after the failed expectation.
        if (!dialog) return nullptr;
        dialog->callback = [this](MyDialog* d, int result) {
            answers.push_back({d, result, d->getParent() != nullptr, driver().now()});
        };
        director().getRunningScene()->addChild(dialog, MyDialog::kDialogZOrder);
        openedAt = driver().now();
        return dialog;
    }
    MyDialog* open() { return open(dialogFile); }

    std::string dialogFile;
    RecordingScreen* screen = nullptr;
    int keyBackCalls = 0;
    std::vector<Answer> answers;
    double openedAt = 0;
};

struct ButtonCase {
    std::string button;
    int result;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.button; }

class DialogButtons : public Dialog, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DialogButtons, ButtonDecidesTheResultAndTheCallbackComesAfterOutWithTheDialogGone) {
    MyDialog* dialog = open();
    // 0.45 s, three frames more than the 24 of "in", so the buttons are unlocked before the tap.
    driver().advance(kInSeconds + 0.05);
    ASSERT_FALSE(dialog->getIsChange());

    tapNode(GetParam().button);
    double tappedAt = driver().now();
    EXPECT_TRUE(answers.empty()) << "called before out ended";
    // The result is fixed by the tap itself; only the callback waits for the animation.
    EXPECT_EQ(dialog->getResult(), GetParam().result);
    // Stops about two frames short of the 15 of "out", where no answer may have come. The next 0.1
    // s goes past the end: 0.217 + 0.1 is 0.317 s against 0.25 s.
    driver().advance(kOutSeconds - 2.0 / 60);
    EXPECT_TRUE(answers.empty()) << "called before out ended";
    driver().advance(0.1);

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].dialog, dialog);
    EXPECT_EQ(answers[0].result, GetParam().result);
    EXPECT_FALSE(answers[0].hadParent);
    // Allows 2.5 frames either way, so the answer must come between about 0.21 s and 0.29 s after
    // the tap.
    EXPECT_NEAR(answers[0].time - tappedAt, kOutSeconds, 2.5 / 60);
    EXPECT_EQ(driver().findNode("popup_bg"), nullptr);
    EXPECT_TRUE(screen->touched.empty());
    EXPECT_EQ(screen->backPresses, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogButtons,
                         ::testing::Values(ButtonCase{"btn_yes", 0}, ButtonCase{"btn_ok", 0}, ButtonCase{"btn_no", 1},
                                           ButtonCase{"btn_close", 1}),
                         [](const auto& info) { return info.param.button; });

TEST_F(Dialog, BackgroundAndOtherWidgetsDecideNothingAndTheScreenBelowIsNotReached) {
    MyDialog* dialog = open();
    driver().advance(kInSeconds + 0.05);

    tapNode("popup_bg");
    tapNode("btn_other");
    driver().tap({320, 60}); // the shade, over the screen below
    // The button below and the popup are both placed at (320, 500), so this tap would reach the
    // button if the dialog let it through.
    driver().tap(centreOf("btn_below"));
    driver().advance(1.0);

    EXPECT_TRUE(answers.empty());
    // -1 is the result of a dialog that has not been answered.
    EXPECT_EQ(dialog->getResult(), -1);
    EXPECT_FALSE(dialog->getIsChange());
    EXPECT_NE(dialog->getParent(), nullptr);
    EXPECT_TRUE(screen->touched.empty());

    // The dialog must still work after the taps that decided nothing.
    tapNode("btn_no");
    driver().advance(0.5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, 1);
}

TEST_F(Dialog, ShowPlaysItsSoundAndButtonsWaitUntilInHasEnded) {
    audio().clearCalls();
    MyDialog* dialog = open();
    EXPECT_EQ(dialog->getLocalZOrder(), MyDialog::kDialogZOrder);
    // No frame has run since open(), so the sound has to start as the dialog is added to the
    // scene.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kShowSound});
    EXPECT_TRUE(dialog->getIsChange());

    tapNode("btn_yes"); // while "in" plays
    // Runs 20 of the 24 frames besides those the tap took, so the lock must still hold; the next
    // step passes the end of "in".
    driver().advance(kInSeconds - 4.0 / 60);
    EXPECT_TRUE(dialog->getIsChange());
    EXPECT_EQ(dialog->getResult(), -1);
    driver().advance(4.0 / 60 + 0.02);
    EXPECT_FALSE(dialog->getIsChange());
    EXPECT_NEAR(driver().now() - openedAt, kInSeconds, 3.0 / 60);

    tapNode("btn_no");
    driver().advance(0.5);
    ASSERT_EQ(answers.size(), 1u);
    // Were the early tap on btn_yes remembered, this would be 0.
    EXPECT_EQ(answers[0].result, 1);
    EXPECT_EQ(count(effectsPlayed(), kShowSound), 1);
}

TEST_F(Dialog, SecondTapWhileOutPlaysChangesNothing) {
    open();
    driver().advance(kInSeconds + 0.05);
    tapNode("btn_yes");
    // The first decision stands: the later btn_no and the back key would both give 1, yet the
    // answer stays 0 and comes once.
    tapNode("btn_no");
    driver().backKey();
    driver().advance(0.6);

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, 0);
    EXPECT_EQ(screen->backPresses, 0);
    EXPECT_EQ(keyBackCalls, 0);
}

// --- the back key --------------------------------------------------------------------------------------------------

TEST_F(Dialog, BackKeyClosesAnOpenDialogAsNoAndTheScreenBelowDoesNotReact) {
    open();
    driver().advance(kInSeconds + 0.05);

    driver().backKey();
    driver().advance(0.6);

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, 1);
    EXPECT_EQ(screen->backPresses, 0);
    EXPECT_EQ(keyBackCalls, 0);

    // With the dialog gone, the next press reaches the screen.
    driver().backKey();
    driver().step();
    EXPECT_EQ(screen->backPresses, 1);
    EXPECT_EQ(keyBackCalls, 1);
}

struct BackTimingCase {
    const char* label;
    std::vector<double> pressesAt; // seconds after opening
    bool closes;
};

void PrintTo(const BackTimingCase& c, std::ostream* os) { *os << c.label; }

class DialogBackTiming : public Dialog, public ::testing::WithParamInterface<BackTimingCase> {};

TEST_P(DialogBackTiming, PressWhileInPlaysIsIgnoredButStillTaken) {
    const BackTimingCase& c = GetParam();
    MyDialog* dialog = open();
    for (double at : c.pressesAt) {
        // The times count from opening, so the time already spent is taken off. For {0.05, 0.12}
        // the second wait is 0.07 s less what the first press used.
        driver().advance(at - (driver().now() - openedAt));
        driver().backKey();
    }
    driver().advance(1.0);

    EXPECT_EQ(answers.size(), c.closes ? 1u : 0u);
    if (c.closes) {
        EXPECT_EQ(answers[0].result, 1);
    } else {
        // A press during "in" is not saved up: a full second later the dialog is still there,
        // unlocked and open.
        EXPECT_NE(dialog->getParent(), nullptr);
        EXPECT_FALSE(dialog->getIsChange());
    }
    EXPECT_EQ(screen->backPresses, 0);
    EXPECT_EQ(keyBackCalls, 0);
}

// "in" lasts 0.4 s, so 0.05, 0.1 and 0.12 fall inside it and kInSeconds + 0.1, which is 0.5, falls
// after it. Only the cases with a press at 0.5 close.
INSTANTIATE_TEST_SUITE_P(Presses, DialogBackTiming,
                         ::testing::Values(BackTimingCase{"TwiceQuicklyDuringIn", {0.05, 0.12}, false},
                                           BackTimingCase{"OnceDuringInThenAfter", {0.1, kInSeconds + 0.1}, true},
                                           BackTimingCase{"OnceAfterIn", {kInSeconds + 0.1}, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- dialog files ------------------------------------------------------------------------------------------------

TEST_F(Dialog, GamesQuestionFileShowsTheTextAndAnswers) {
    MyDialog* dialog = MyDialog::create("Do you want to start over with a new game?", MyDialog::twoBtnPath);
    ASSERT_NE(dialog, nullptr);
    auto* label = dialog->getNodeByName<ui::Text>(MyDialog::lableName);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Do you want to start over with a new game?");
    EXPECT_EQ(dialog->getText(), "Do you want to start over with a new game?");
    // Neither a yes (0) nor a no (1), so the 0 below proves that the callback ran.
    int result = -1;
    dialog->callback = [&](MyDialog*, int r) { result = r; };
    director().getRunningScene()->addChild(dialog, MyDialog::kDialogZOrder);
    driver().advance(0.6);

    tapNode(MyDialog::yesName);
    driver().advance(0.6);
    EXPECT_EQ(result, 0);
}

TEST_F(Dialog, FileWithoutTextSoundOrAnimationsIsSilentAndUsableAtOnce) {
    json bare = sceneSource({button("btn_ok", 320, 480, "ui/btn_ok.png")});
    audio().clearCalls();
    MyDialog* dialog = open(writeScene("bare-dialog.csb", bare));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FALSE(dialog->getIsChange());

    tapNode("btn_ok");
    // No time is advanced after the tap: without an "out" to wait for, the callback has to come
    // during the tap itself.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, 0);
    EXPECT_FALSE(answers[0].hadParent);
}

TEST_F(Dialog, FileWhoseTimelineLacksInAndOutDoesNotLockTheGame) {
    // A timeline is there but names only "idle", so neither the unlocking nor the closing can wait
    // for the end of an animation of its own.
    json timeline = {{"animations", {{{"name", "idle"}, {"start", 0}, {"end", 10}}}},
                     {"tracks", {{{"node", "btn_ok"}, {"property", "opacity"}, {"frames", {{{"frame", 0}, {"value", 255}}, {{"frame", 10}, {"value", 200}}}}}}}};
    MyDialog* dialog = open(writeScene("no-in-out.csb", sceneSource({button("btn_ok", 320, 480, "ui/btn_ok.png")}, timeline)));
    ASSERT_NE(dialog, nullptr);
    driver().advance(0.5);
    EXPECT_FALSE(dialog->getIsChange()) << "without \"in\" the dialog must still become usable";

    tapNode("btn_ok");
    driver().advance(0.5);
    ASSERT_EQ(answers.size(), 1u) << "without \"out\" the dialog must still close";
    EXPECT_EQ(answers[0].result, 0);
    EXPECT_FALSE(answers[0].hadParent);
}

TEST_F(Dialog, MissingDialogFileGivesAnEmptyDialogThatTheBackKeyCloses) {
    // create() still gives a dialog when the file is missing. It has no buttons, so the back key
    // is the only way out, and with no animation one frame after the press is enough for the
    // answer.
    MyDialog* dialog = open("popLayer/no_such_dialog.csb");
    ASSERT_NE(dialog, nullptr);
    driver().step();
    driver().backKey();
    driver().step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].result, 1);
    EXPECT_EQ(screen->backPresses, 0);
}

} // namespace
