// Released widgets of a screen's scene file: game-wide handlers first, else the screen's touchEnd; the click sound
// of buttons (their own or the general one); check boxes and other widgets reach the callback without a sound.
#include "FrameworkFixture.h"

#include "engine/ui/Button.h"

using namespace engine;
using namespace framework_test;

namespace {

// Taps widgets of one scene file and records who hears of the release and which effects play. The
// table of cases covers buttons, a check box and an image, with and without a game-wide handler;
// the single cases cover replaced handlers, drags, repeated taps, the order of hook, sound and
// callback, and a screen replaced during its own click. Game-wide handlers are kept by widget name
// in BaseStepLayer, not in a screen, so the cases register them before the screen is shown. Sounds
// are read from the recording backend, which is cleared before the taps that are checked for
// sound.
const std::string kGeneral = "sound/general/button_general.mp3";
const std::string kOwnSound = "sound/general/loading_3.mp3";

json routingScene() {
    json voiced = button("btn_voiced", 300, 800);
    // The button's own sound is a child node in the scene file, not a property of the button;
    // btn_plain has no such child and falls back to the general sound.
    voiced["children"] = {ownSound(kOwnSound)};
    json checkBox = {{"kind", "checkBox"},
                     {"name", "cb"},
                     {"position", {500, 800}},
                     {"background", {{"file", "ui/btn_ok.png"}}},
                     {"cross", {{"file", "ui/btn_yes.png"}}}};
    json image = {{"kind", "image"},
                  {"name", "img"},
                  {"position", {100, 500}},
                  {"picture", {{"file", "ui/btn_pre.png"}}},
                  {"touchEnabled", true}};
    return sceneSource({button("btn_plain", 100, 800), voiced, checkBox, image, button("btn_other", 300, 500)});
}

struct RoutingCase {
    const char* label;
    std::string tapped;
    // A name other than the tapped one is a case of its own: with a handler for btn_other, a tap
    // on btn_plain must leave globalCalls at 0 and go to the screen.
    std::string globalHandlerFor; // "" = none registered
    bool screenGetsIt;
    bool globalGetsIt;
    std::vector<std::string> sounds;
};

void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.label; }

class ClickRoutingTest : public FrameworkFixture, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(ClickRoutingTest, ReleasedWidgetReachesExactlyOneHandlerWithItsSound) {
    const RoutingCase& c = GetParam();
    int globalCalls = 0;
    std::string globalSaw;
    if (!c.globalHandlerFor.empty())
        BaseStepLayer::insertBtnClick(c.globalHandlerFor, [&](ui::Widget* w) {
            ++globalCalls;
            globalSaw = w->getName();
        });
    RecordingScreen* screen = showScreen(writeScene("routing.csb", routingScene()));
    // Cleared after the screen is up, so that a sound played while showing it can't be taken for
    // the click.
    audio().clearCalls();

    tapNode(c.tapped);

    // The whole list is compared, so a widget reported twice fails as well as one not reported or
    // one with the wrong name.
    EXPECT_EQ(screen->touched, c.screenGetsIt ? std::vector<std::string>{c.tapped} : std::vector<std::string>{});
    EXPECT_EQ(globalCalls, c.globalGetsIt ? 1 : 0);
    if (c.globalGetsIt) {
        EXPECT_EQ(globalSaw, c.tapped);
    }
    // An empty list is a real expectation here: the check box and the image must reach their
    // handler in silence, even when the handler is the game-wide one.
    EXPECT_EQ(effectsPlayed(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, ClickRoutingTest,
    ::testing::Values(
        RoutingCase{"ButtonWithoutSound", "btn_plain", "", true, false, {kGeneral}},
        RoutingCase{"ButtonWithOwnSound", "btn_voiced", "", true, false, {kOwnSound}},
        RoutingCase{"CheckBoxSilent", "cb", "", true, false, {}},
        RoutingCase{"TouchableImageSilent", "img", "", true, false, {}},
        RoutingCase{"GlobalHandlerWinsAlone", "btn_plain", "btn_plain", false, true, {kGeneral}},
        RoutingCase{"GlobalHandlerOfOwnSoundButton", "btn_voiced", "btn_voiced", false, true, {kOwnSound}},
        RoutingCase{"GlobalHandlerOfCheckBox", "cb", "cb", false, true, {}},
        RoutingCase{"GlobalHandlerOfAnotherName", "btn_plain", "btn_other", true, false, {kGeneral}}),
    [](const auto& info) { return std::string(info.param.label); });

using ClickRouting = FrameworkFixture;

TEST_F(ClickRouting, LaterGlobalHandlerOfTheSameNameReplacesTheEarlierAndEmptyOneIsIgnored) {
    std::vector<std::string> calls;
    BaseStepLayer::insertBtnClick("btn_plain", [&](ui::Widget*) { calls.push_back("first"); });
    BaseStepLayer::insertBtnClick("btn_plain", [&](ui::Widget*) { calls.push_back("second"); });
    // An empty handler must not clear the entry either: if it did, the tap would go to the screen
    // and calls would stay empty.
    BaseStepLayer::insertBtnClick("btn_plain", nullptr);
    RecordingScreen* screen = showScreen(writeScene("routing.csb", routingScene()));

    tapNode("btn_plain");

    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    EXPECT_TRUE(screen->touched.empty());
}

TEST_F(ClickRouting, ReleaseOutsideAndMovesReachNoHandlerAndPlayNothing) {
    RecordingScreen* screen = showScreen(writeScene("routing.csb", routingScene()));
    audio().clearCalls();
    Vec2 start = centreOf("btn_plain");

    // The button stands at (100, 800). The first move of 5 units starts the slide near its centre,
    // and the last point is 500 units to the right and 700 down.
    driver().drag({start, start + Vec2{5, 0}, {600, 100}}, 0.2); // slides off the button and lets go outside

    EXPECT_TRUE(screen->touched.empty());
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(ClickRouting, EachReleaseOfTheSameButtonClicksOnce) {
    RecordingScreen* screen = showScreen(writeScene("routing.csb", routingScene()));
    audio().clearCalls();

    tapNode("btn_plain");
    tapNode("btn_plain");
    tapNode("btn_plain");

    EXPECT_EQ(screen->touched.size(), 3u);
    // Three equal entries: a sound left out for a quick repeat, or one played twice for a single
    // release, would change the length.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>(3, kGeneral));
}

// The release hook runs first, then the click sound, then the click callback.
class OrderRecordingLayer : public StudioLayer {
public:
    // The log and the backend are held by reference and must outlive every click the layer
    // handles.
    static OrderRecordingLayer* create(const std::string& file, std::vector<std::string>& log, RecordingBackend& audio) {
        auto* layer = new OrderRecordingLayer(log, audio);
        if (!layer->init() || !layer->initWithFile(file)) {
            // The layer isn't autoreleased yet, so a failed one is deleted by hand; after
            // autorelease() the pool would release it a second time.
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    void clickBtn(ui::Widget* widget) override {
        // Writing the number of effects played so far into the entry places the sound between the
        // two log lines: 0 in the hook and 1 in the callback can only mean that it played in
        // between.
        log_.push_back("clickBtn " + widget->getName() + " after " + std::to_string(audio_.effectsPlayed().size()) +
                       " sounds");
    }

private:
    OrderRecordingLayer(std::vector<std::string>& log, RecordingBackend& audio) : log_(log), audio_(audio) {}
    std::vector<std::string>& log_;
    RecordingBackend& audio_;
};

TEST_F(ClickRouting, ReleaseHookRunsBeforeTheSoundAndTheCallbackAfterIt) {
    std::vector<std::string> log;
    OrderRecordingLayer* layer = OrderRecordingLayer::create(writeScene("routing.csb", routingScene()), log, audio());
    ASSERT_NE(layer, nullptr);
    layer->clickCallback = [&](ui::Widget* widget) {
        log.push_back("callback " + widget->getName() + " after " + std::to_string(effectsPlayed().size()) + " sounds");
    };
    Scene* scene = Scene::create();
    scene->addChild(layer);
    director().runWithScene(scene);
    driver().step();
    audio().clearCalls();

    tapNode("btn_plain");

    EXPECT_EQ(log, (std::vector<std::string>{"clickBtn btn_plain after 0 sounds", "callback btn_plain after 1 sounds"}));
}

TEST_F(ClickRouting, HandlerThatReplacesTheScreenDuringTheClickIsSafe) {
    std::string file = writeScene("routing.csb", routingScene());
    RecordingScreen* first = showScreen(file);
    int nextScreens = 0;
    first->onTouch = [&](ui::Widget*) {
        // Drops the only scene that holds the screen while its click is still being handled.
        Scene* scene = Scene::create();
        scene->addChild(RecordingScreen::create(file));
        director().replaceScene(scene);
        ++nextScreens;
    };

    // The first screen may be freed once its scene is replaced, so nothing below reads it again;
    // nextScreens lives in the test and tells whether its handler ran.
    tapNode("btn_plain");
    driver().step();

    EXPECT_EQ(nextScreens, 1);
    auto* now = dynamic_cast<RecordingScreen*>(driver().runningScreen());
    ASSERT_NE(now, nullptr);
    // The new screen comes from the same file and has its btn_plain in the same place, so it must
    // not pick up the release that created it.
    EXPECT_TRUE(now->touched.empty());
    tapNode("btn_plain");
    EXPECT_EQ(now->touched, std::vector<std::string>{"btn_plain"});
}

} // namespace
