// The loading screen frame by frame: tent, girl, treats and logo against their timings, its sounds, the page turn
// to the home screen at 8.0 s and the game-wide handlers installed then.
#include "ScreenTestSupport.h"

#include "LoadingLayer.h"
#include "core/StudioLayer.h"

#include "engine/director/Transitions.h"

#include <cstdio>

using namespace engine;
using namespace screentest;

namespace {

// Checks the loading screen's animation against a timetable worked out from a few durations. The
// constants build on each other: the girl starts when the tent is done, the treats when her squash
// is over, and each Treat derives its own times from that start. The fixture launches the game and
// keeps a second copy of the scene file that tells where nodes belong. The tests move the clock on
// and compare live nodes, recorded sounds or the transition with the timetable; time only goes
// forward, so checks have to stand in time order.
const char* kSceneFile = "loading_android/LoadingScene.csb";
const char* kFlyIn = "sound/general/ingredients_fly_in.mp3";
const char* kTreatSound = "sound/general/loading_3.mp3";

// Each entry is a duration followed by the x and y scale reached at its end; the six durations add
// up to 0.464 s. The last entry leaves x at 0.99, so that is where a treat comes to rest, not at
// 1.
const std::vector<ScaleStep> kTreatSquash{{0.104, 1.0f, 0.9f}, {0.088, 0.92f, 1.0f}, {0.08, 1.0f, 0.96f},
                                          {0.072, 0.98f, 1.0f}, {0.064, 1.0f, 0.99f}, {0.056, 0.99f, 1.0f}};

// The tent opens (0.5 s), the girl jumps (0.8 s) and squashes; then the treats start.
const double kGirlStart = 0.5;
const double kGirlLands = kGirlStart + 0.8;
// The girl lands at 1.3 s and then squashes. A squash that ends between two frames is first seen
// to be over on the next one, so the start is moved up to a whole frame; otherwise all treat times
// would be off by part of a frame.
const double kFoodStart = frameAtOrAfter(kGirlLands + totalTime(kButtonSquash));

// Timetable of one treat, in seconds of loading time. Groups start 1.2 s apart, items within a
// group 0.4 s apart, and later items grow more slowly. For group 1, index 2: it starts 1.2 + 0.8 =
// 2.0 s after kFoodStart, grows for 0.35 + 0.30 = 0.65 s, squashes from 2.65 s and is done at
// 3.114 s.
struct Treat {
    std::string name;
    int group, index;
    double growStart() const { return kFoodStart + group * 1.2 + index * 0.4; }
    double growTime() const { return 0.35 + 0.15 * index; }
    double squashStart() const { return growStart() + growTime(); }
    double squashEnd() const { return squashStart() + totalTime(kTreatSquash); }
    // Three phases: zero up to and including the start, linear growth alike on both axes, then the
    // squash table from full size. An item with index 0 is at 0.5 when 0.175 of its 0.35 s have
    // gone.
    Vec2 scaleAt(double t) const {
        if (t <= growStart()) return {0, 0};
        if (t < squashStart()) {
            float s = float((t - growStart()) / growTime());
            return {s, s};
        }
        return scaleAlong(kTreatSquash, {1, 1}, t - squashStart());
    }
};

// The order matters to the tests: a treat's position is group * 3 + index, so 2, 5 and 8 are the
// last items of their groups and back() is the treat that finishes last.
std::vector<Treat> allTreats() {
    std::vector<Treat> treats;
    const char* groups[] = {"donut", "BBQ", "cupcake"};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 3; ++i) treats.push_back({groups[g] + std::to_string(i), g, i});
    return treats;
}

class LoadingScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        launch();
        ASSERT_EQ(driver().runningScreenName(), "LoadingLayer");
        // Where the editor put each node, from a copy of the scene file laid out the same way.
        editor_ = StudioLayer::create(kSceneFile);
        ASSERT_NE(editor_.get(), nullptr);
    }
    void TearDown() override {
        editor_.reset();
        ScreenFixture::TearDown();
    }

    Vec2 editorPosition(const std::string& name) const {
        Node* n = editor_->getNodeByName(name);
        return n ? n->getPosition() : Vec2{};
    }
    // Uses EXPECT because googletest's ASSERT macros do not compile in a function that returns a
    // value. The failure is recorded here, but callers still have to stop on null before they use
    // the node.
    Node* required(const std::string& name) {
        Node* n = node(name);
        EXPECT_NE(n, nullptr) << name << " is missing from " << kSceneFile;
        return n;
    }

    RefPtr<StudioLayer> editor_;
};

TEST_F(LoadingScreenTest, TentStartsFlatAndGrowsWithBackOutInHalfASecond) {
    Node* tent = required("tent");
    ASSERT_NE(tent, nullptr);
    EXPECT_TRUE(driver().isShown("tent"));
    EXPECT_FLOAT_EQ(tent->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(tent->getScaleY(), 0.0f);
    bool overshot = false;
    while (loadingTime() < 0.7) {
        driver().step();
        // Held at 1 after 0.5 s, so the last 0.2 s of the loop check that the tent stays at full
        // size.
        double u = std::min(loadingTime() / 0.5, 1.0);
        EXPECT_NEAR(tent->getScaleY(), backOut(u), 0.003) << "at " << loadingTime();
        EXPECT_FLOAT_EQ(tent->getScaleX(), 1.0f);
        overshot = overshot || tent->getScaleY() > 1.05f;
    }
    EXPECT_TRUE(overshot) << "back-out easing goes past the full size before settling";
    EXPECT_FLOAT_EQ(tent->getScaleY(), 1.0f);
}

TEST_F(LoadingScreenTest, GirlJumpsHomeFromAboveRightWhileGrowingThenSquashes) {
    Node* girl = required("girl");
    ASSERT_NE(girl, nullptr);
    const Vec2 home = editorPosition("girl");
    const Vec2 start = home + Vec2{200, 60};
    runLoadingTo(kGirlStart - kFrame);
    EXPECT_FALSE(driver().isShown("girl")) << "the girl comes in after the tent";

    runLoadingTo(kGirlStart);
    EXPECT_TRUE(driver().isShown("girl"));
    EXPECT_NEAR(girl->getPosition().x, start.x, 0.01);
    EXPECT_NEAR(girl->getPosition().y, start.y, 0.01);
    EXPECT_FLOAT_EQ(girl->getScaleX(), 0.4f);

    float highest = start.y;
    while (loadingTime() < kGirlLands - 1e-6) {
        driver().step();
        double u = std::min((loadingTime() - kGirlStart) / 0.8, 1.0);
        // A straight line from start to home plus a parabola 200 high in the middle. At u = 0.5
        // the line is 30 below the start and the jump adds 200, so the girl is 170 above it.
        Vec2 expected{float(start.x - 200 * u), float(start.y - 60 * u + 200 * 4 * u * (1 - u))};
        EXPECT_NEAR(girl->getPosition().x, expected.x, 0.05) << "at " << loadingTime();
        EXPECT_NEAR(girl->getPosition().y, expected.y, 0.05) << "at " << loadingTime();
        EXPECT_NEAR(girl->getScaleX(), 0.4 + 0.6 * u, 0.002) << "at " << loadingTime();
        highest = std::max(highest, girl->getPosition().y);
    }
    // The line falls while the parabola rises, so the peak is about 171 above the start, near u =
    // 0.46, and not 200.
    EXPECT_GT(highest, start.y + 150) << "one jump of height 200";
    EXPECT_NEAR(girl->getPosition().x, home.x, 0.01);
    EXPECT_NEAR(girl->getPosition().y, home.y, 0.01);

    while (loadingTime() < kFoodStart + 0.1) {
        driver().step();
        Vec2 expected = scaleAlong(kButtonSquash, {1, 1}, loadingTime() - kGirlLands);
        EXPECT_NEAR(girl->getScaleX(), expected.x, 0.006) << "at " << loadingTime();
        EXPECT_NEAR(girl->getScaleY(), expected.y, 0.006) << "at " << loadingTime();
    }
    EXPECT_FLOAT_EQ(girl->getScaleX(), 0.99f) << "the squash ends at x 0.99";
    EXPECT_FLOAT_EQ(girl->getScaleY(), 1.0f);
}

TEST_F(LoadingScreenTest, TreatsPopInGroupsAndItemsAtTheirTimesEndingAtTheSquashTable) {
    const std::vector<Treat> treats = allTreats();
    std::vector<Node*> nodes;
    for (const Treat& t : treats) {
        nodes.push_back(required(t.name));
        ASSERT_NE(nodes.back(), nullptr);
    }
    runLoadingTo(kFoodStart - kFrame);
    for (const Treat& t : treats) EXPECT_FALSE(driver().isShown(t.name)) << t.name << " is hidden until the treats start";

    // All nine become visible at once, at scale zero, though the last one starts to grow only 3.2
    // s later.
    runLoadingTo(kFoodStart);
    for (std::size_t k = 0; k < treats.size(); ++k) {
        EXPECT_TRUE(driver().isShown(treats[k].name)) << treats[k].name;
        EXPECT_FLOAT_EQ(nodes[k]->getScaleX(), 0.0f) << treats[k].name;
    }
    while (loadingTime() < treats.back().squashEnd() + 0.1) {
        driver().step();
        for (std::size_t k = 0; k < treats.size(); ++k) {
            Vec2 expected = treats[k].scaleAt(loadingTime());
            ASSERT_NEAR(nodes[k]->getScaleX(), expected.x, 0.006) << treats[k].name << " at " << loadingTime();
            ASSERT_NEAR(nodes[k]->getScaleY(), expected.y, 0.006) << treats[k].name << " at " << loadingTime();
        }
    }
    for (std::size_t k = 0; k < treats.size(); ++k) {
        EXPECT_FLOAT_EQ(nodes[k]->getScaleX(), 0.99f) << treats[k].name << ": the table ends at x 0.99";
        EXPECT_FLOAT_EQ(nodes[k]->getScaleY(), 1.0f) << treats[k].name;
    }
}

TEST_F(LoadingScreenTest, LastTreatOfEachGroupBobsAfterItsSquashAndTheOthersStayPut) {
    const std::vector<Treat> treats = allTreats();
    runLoadingTo(7.9);
    for (const Treat& t : treats) {
        Node* n = node(t.name);
        ASSERT_NE(n, nullptr);
        Vec2 home = editorPosition(t.name);
        EXPECT_NEAR(n->getPosition().x, home.x, 0.01) << t.name;
        if (t.index != 2) {
            EXPECT_NEAR(n->getPosition().y, home.y, 0.01) << t.name;
            continue;
        }
        // Up 10 in 0.9 s, down 10 in 0.9 s, from the end of its squash.
        double phase = std::fmod(loadingTime() - t.squashEnd(), 1.8);
        // A triangle wave with a period of 1.8 s. At 3.15 s after the squash the phase is 1.35, on
        // the way down, and (1.8 - 1.35) / 0.9 * 10 puts the treat 5 above home.
        double up = phase < 0.9 ? phase / 0.9 * 10 : (1.8 - phase) / 0.9 * 10;
        EXPECT_NEAR(n->getPosition().y, home.y + up, 0.1) << t.name << " at " << loadingTime();
    }
}

TEST_F(LoadingScreenTest, LogoFadesInOverHalfASecondWhenTheTreatsStart) {
    Node* logo = required("logo");
    ASSERT_NE(logo, nullptr);
    runLoadingTo(kFoodStart - kFrame);
    EXPECT_FALSE(driver().isShown("logo"));
    runLoadingTo(kFoodStart);
    EXPECT_TRUE(driver().isShown("logo"));
    EXPECT_EQ(logo->getOpacity(), 0);
    runLoadingTo(kFoodStart + 0.25);
    EXPECT_NEAR(logo->getOpacity(), 127.5, 2);
    runLoadingTo(kFoodStart + 0.5);
    EXPECT_EQ(logo->getOpacity(), 255);
}

TEST_F(LoadingScreenTest, SoundsComeInOrderAtTheirTimesAndNoMusicStarts) {
    runLoadingTo(7.9);
    struct Expected {
        const char* name;
        double at;
    };
    // One treat sound per group, when its last item reaches full size and starts to squash: 1.45,
    // 2.65 and 3.85 s after kFoodStart. The other six treats are silent.
    const Expected expected[] = {{kFlyIn, kGirlStart},
                                 {kTreatSound, allTreats()[2].squashStart()},
                                 {kTreatSound, allTreats()[5].squashStart()},
                                 {kTreatSound, allTreats()[8].squashStart()}};
    std::vector<TimedSound> effects = sounds(AudioOp::PlayEffect);
    ASSERT_EQ(effects.size(), std::size(expected));
    for (std::size_t k = 0; k < effects.size(); ++k) {
        EXPECT_EQ(effects[k].name, expected[k].name) << "effect " << k;
        EXPECT_NEAR(effects[k].at - loadingStart_, expected[k].at, kFrame + 1e-6) << expected[k].name;
    }
    EXPECT_EQ(countCalls(AudioOp::PlayMusic), 0) << "the music starts on the home screen";
}

TEST_F(LoadingScreenTest, PageTurnsToHomeAtEightSecondsAndInstallsTheGameWideHandlers) {
    runLoadingTo(8.0 - kFrame);
    EXPECT_EQ(transition(), nullptr);
    EXPECT_EQ(driver().runningScreenName(), "LoadingLayer");
    EXPECT_FALSE(BaseStepLayer::keyBack);
    EXPECT_TRUE(!BaseStepLayer::clickBtns || BaseStepLayer::clickBtns->empty());

    runLoadingTo(8.0);
    auto* turn = dynamic_cast<TransitionPageTurn*>(transition());
    ASSERT_NE(turn, nullptr) << "a page turn starts at 8.0 s";
    EXPECT_FLOAT_EQ(turn->getDuration(), 1.2f);
    EXPECT_FALSE(turn->isBackwards()) << "the page turns forward";
    // The incoming screen already counts as running while the page is still turning; homeEntries_
    // is filled only when the turn is over, at 9.2 s.
    EXPECT_EQ(driver().runningScreenName(), "HomeLayer");
    EXPECT_TRUE(BaseStepLayer::keyBack);
    ASSERT_NE(BaseStepLayer::clickBtns, nullptr);
    EXPECT_EQ(BaseStepLayer::clickBtns->count("btn_home"), 1u);
    EXPECT_EQ(BaseStepLayer::clickBtns->count("btn_more"), 1u);

    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 2.0));
    EXPECT_NEAR(homeEntries_.front() - loadingStart_, 8.0 + 1.2, kFrame + 1e-6) << "the page turn takes 1.2 s";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(LoadingScreenTest, BackKeyOnTheLoadingScreenDoesNothing) {
    for (double at : {1.0, 4.0, 7.9}) {
        runLoadingTo(at);
        // A moment added to the list must have no scheduled effect in the 30 frames after it, or
        // the count would change without the key.
        std::size_t effectsBefore = effectsPlayed().size();
        driver().backKey();
        driver().step(30);
        EXPECT_EQ(dialog(), nullptr) << "at " << at;
        EXPECT_EQ(effectsPlayed().size(), effectsBefore) << "at " << at;
        // The steps after 7.9 s run past the page turn at 8.0 s, so by then the running screen is
        // home.
        if (at < 7.5) {
            EXPECT_EQ(driver().runningScreenName(), "LoadingLayer");
        }
    }
    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 2.0));
    EXPECT_NEAR(homeEntries_.front() - loadingStart_, 9.2, kFrame + 1e-6) << "the back key did not move the schedule";
    EXPECT_FALSE(Director::getInstance()->hasEnded());
}

} // namespace
