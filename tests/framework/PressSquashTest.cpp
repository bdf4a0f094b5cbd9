// The squash a pressed button or check box plays (action tag 521): its steps at their times, a restart on the next
// press, and no squash for other widgets or when the press feedback is off.
#include "FrameworkFixture.h"

#include "engine/actions/Action.h"
#include "engine/ui/Widget.h"

#include <cmath>

using namespace engine;
using namespace framework_test;

namespace {

constexpr int kPressTag = 521;

// The squash as written for the game: at each time (seconds since the press) the scale it has reached.
struct Key { double time; float x, y; };
const Key kSquash[] = {{0.0, 1.0f, 1.0f},   {0.156, 1.0f, 0.8f}, {0.288, 0.8f, 1.0f}, {0.408, 1.0f, 0.86f},
                       {0.516, 0.88f, 1.0f}, {0.612, 1.0f, 0.89f}, {0.696, 1.0f, 1.0f}};

Vec2 squashAt(double t) {
    if (t <= 0) return {kSquash[0].x, kSquash[0].y};
    for (std::size_t i = 1; i < std::size(kSquash); ++i) {
        if (t <= kSquash[i].time) {
            const Key& a = kSquash[i - 1];
            const Key& b = kSquash[i];
            float u = static_cast<float>((t - a.time) / (b.time - a.time));
            return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
        }
    }
    return {kSquash[std::size(kSquash) - 1].x, kSquash[std::size(kSquash) - 1].y};
}

json squashScene() {
    json checkBox = {{"kind", "checkBox"},
                     {"name", "cb"},
                     {"position", {500, 800}},
                     {"background", {{"file", "ui/btn_ok.png"}}}};
    json image = {{"kind", "image"},
                  {"name", "img"},
                  {"position", {100, 500}},
                  {"picture", {{"file", "ui/btn_pre.png"}}},
                  {"touchEnabled", true}};
    return sceneSource({button("btn_a", 100, 800), checkBox, image});
}

class PressSquash : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        screen = showScreen(writeScene("squash.csb", squashScene()));
    }
    RecordingScreen* screen = nullptr;
};

TEST_F(PressSquash, FollowsItsStepsWhileTheFingerIsDownAndEndsAtFullSize) {
    Node* widget = driver().findNode("btn_a");
    ASSERT_NE(widget, nullptr);
    double pressedAt = driver().now();
    driver().touchDown(centreOf("btn_a"));
    for (int frame = 1; frame <= 48; ++frame) { // 0.8 s, past the end at 0.696 s
        driver().step();
        double sincePress = driver().now() - pressedAt;
        auto* squash = dynamic_cast<ActionInterval*>(widget->getActionByTag(kPressTag));
        if (sincePress < 0.69) {
            ASSERT_NE(squash, nullptr) << "at " << sincePress << " s";
            // The squash counts from the press (within the frame that delivered it).
            EXPECT_NEAR(squash->getElapsed(), sincePress, 1.0 / 60 + 1e-6);
            Vec2 expected = squashAt(squash->getElapsed());
            EXPECT_NEAR(widget->getScaleX(), expected.x, 2e-3) << "at " << squash->getElapsed() << " s";
            EXPECT_NEAR(widget->getScaleY(), expected.y, 2e-3) << "at " << squash->getElapsed() << " s";
        }
    }
    EXPECT_EQ(widget->getActionByTag(kPressTag), nullptr);
    EXPECT_FLOAT_EQ(widget->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(widget->getScaleY(), 1.0f);
    driver().touchUp(centreOf("btn_a"));
    driver().step();
    EXPECT_EQ(screen->touched, std::vector<std::string>{"btn_a"});
}

TEST_F(PressSquash, DeepestPointsAreReachedAtTheirTimes) {
    Node* widget = driver().findNode("btn_a");
    driver().touchDown(centreOf("btn_a"));
    driver().step();
    auto* squash = dynamic_cast<ActionInterval*>(widget->getActionByTag(kPressTag));
    ASSERT_NE(squash, nullptr);
    // Run to each step's end (the frame that first passes it) and compare with the step's target.
    for (std::size_t i = 1; i + 1 < std::size(kSquash); ++i) {
        while (squash->getElapsed() + 1e-9 < kSquash[i].time) driver().step();
        Vec2 expected = squashAt(squash->getElapsed());
        EXPECT_NEAR(widget->getScaleX(), expected.x, 2e-3) << "step " << i + 1;
        EXPECT_NEAR(widget->getScaleY(), expected.y, 2e-3) << "step " << i + 1;
        // Less than one frame past the step end, the scale is within one frame's change of the target.
        EXPECT_NEAR(widget->getScaleX(), kSquash[i].x, 0.03f) << "step " << i + 1;
        EXPECT_NEAR(widget->getScaleY(), kSquash[i].y, 0.03f) << "step " << i + 1;
    }
}

TEST_F(PressSquash, SecondPressRestartsTheSquashFromItsStart) {
    Node* widget = driver().findNode("btn_a");
    driver().tap(centreOf("btn_a"));
    driver().advance(0.2); // mid squash: x is on its way to 0.8
    ASSERT_LT(widget->getScaleX(), 0.99f);

    driver().touchDown(centreOf("btn_a"));
    driver().step();

    auto* squash = dynamic_cast<ActionInterval*>(widget->getActionByTag(kPressTag));
    ASSERT_NE(squash, nullptr);
    EXPECT_LE(squash->getElapsed(), 1.0 / 60 + 1e-6);
    EXPECT_EQ(widget->getNumberOfRunningActions(), 1u); // the old squash was stopped, not left running beside it
    Vec2 expected = squashAt(squash->getElapsed());
    EXPECT_NEAR(widget->getScaleX(), expected.x, 2e-3);
    EXPECT_NEAR(widget->getScaleY(), expected.y, 2e-3);
}

struct SquashCase {
    const char* label;
    std::string widget;
    int clickAction;
    bool squashes;
};

void PrintTo(const SquashCase& c, std::ostream* os) { *os << c.label; }

class PressSquashKinds : public PressSquash, public ::testing::WithParamInterface<SquashCase> {};

TEST_P(PressSquashKinds, OnlyButtonsAndCheckBoxesSquashAndOnlyWithTheSquashFeedback) {
    const SquashCase& c = GetParam();
    screen->getStudioLayer()->setClickAction(c.clickAction);
    Node* widget = driver().findNode(c.widget);
    ASSERT_NE(widget, nullptr);

    driver().touchDown(centreOf(c.widget));
    driver().advance(0.15);

    EXPECT_EQ(widget->getActionByTag(kPressTag) != nullptr, c.squashes);
    if (c.squashes) {
        EXPECT_LT(widget->getScaleY(), 0.85f);
    } else {
        EXPECT_FLOAT_EQ(widget->getScaleY(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Widgets, PressSquashKinds,
                         ::testing::Values(SquashCase{"Button", "btn_a", kClickActionSquash, true},
                                           SquashCase{"CheckBox", "cb", kClickActionSquash, true},
                                           SquashCase{"TouchableImage", "img", kClickActionSquash, false},
                                           SquashCase{"ButtonFeedbackOff", "btn_a", kClickActionNone, false},
                                           SquashCase{"ButtonOtherMode", "btn_a", 2, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
