// Eyes that follow the finger: a tenth of every movement, never out of the socket, a spring back after the touch,
// touches shared with everything below, and eyes without an eyeball.
#include "ComponentFixture.h"
#include "ProbeComponent.h"

#include "components/EyesComponent.h"

#include "engine/events/EventListener.h"
#include "engine/render/TextureCache.h"

#include <cmath>

using namespace engine;
using namespace components_test;

namespace {

// The eye: 60 × 60, anchor in the middle (a sprite's), so its centre is (30, 30) and the eyeball may go
// |9 − 30| = 21 units from it.
constexpr Vec2 kEyeCentre{30, 30};
constexpr float kRange = 21;

class EyesTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        eyesStage();
    }
    // Apart from SetUp so that the last test can build the same scene a second time. The eyeballs
    // start at (30, 30), which is kEyeCentre, so a distance from the centre is also a distance
    // from rest; "blind" has no child at all.
    void eyesStage() {
        stage({spriteNode("button", 320, 300, 200, 200),
               spriteNode("eye", 200, 600, 60, 60, {spriteNode("eyeball", 30, 30, 16, 16)}),
               spriteNode("eye2", 440, 600, 60, 60, {spriteNode("eyeball", 30, 30, 16, 16)}),
               spriteNode("blind", 320, 800, 60, 60)});
    }

    EyesComponent* eyesOn(const std::string& name) {
        EyesComponent* eyes = EyesComponent::create();
        EXPECT_TRUE(node(name)->addComponent(eyes));
        return eyes;
    }
    Node* eyeball(const std::string& eye = "eye") { return node(eye)->getChildByName("eyeball"); }
    float offCentre(const std::string& eye = "eye") { return eyeball(eye)->getPosition().distance(kEyeCentre); }
};

TEST_F(EyesTest, EyeballFollowsATenthOfTheFingerFromAnywhereOnTheScreen) {
    eyesOn("eye");
    press({50, 100}); // far from the eye
    moveTo({100, 130});
    EXPECT_TRUE(nearlyEqual(eyeball()->getPosition(), kEyeCentre + Vec2{5, 3})) << eyeball()->getPositionX();
    moveTo({60, 60}, 4);
    // Moves add up instead of starting again from the centre: (100, 130) to (60, 60) is (-40,
    // -70), a tenth of it is (-4, -7), and added to (5, 3) that gives (1, -4).
    EXPECT_TRUE(nearlyEqual(eyeball()->getPosition(), kEyeCentre + Vec2{1, -4}));
}

struct SocketCase {
    const char* name;
    Vec2 direction;
};
void PrintTo(const SocketCase& c, std::ostream* out) { *out << c.name; }

class EyesSocket : public EyesTest, public ::testing::WithParamInterface<SocketCase> {};

TEST_P(EyesSocket, EyeballStaysInItsSocketHoweverFarTheFingerGoes) {
    eyesOn("eye");
    press({320, 480});
    float farthest = 0;
    Vec2 finger{320, 480};
    for (int i = 0; i < 60; ++i) {
        // The directions have length 1, so a move is 7 units of finger and 0.7 of eyeball. Sixty
        // of them ask for 42 units, twice the range, so the edge is met about halfway through.
        finger += GetParam().direction * 7;
        moveTo(finger);
        farthest = std::max(farthest, offCentre());
        ASSERT_LE(offCentre(), kRange + 1e-3f) << "move " << i;
    }
    // The move that would cross the edge is refused whole, so the eyeball may stop up to one move,
    // 0.7, short of 21; 0.8 leaves room for rounding.
    EXPECT_GT(farthest, kRange - 0.8f) << "it goes up to the socket's edge";
}

INSTANTIATE_TEST_SUITE_P(Directions, EyesSocket,
                         ::testing::Values(SocketCase{"Right", {1, 0}}, SocketCase{"Down", {0, -1}},
                                           SocketCase{"UpLeft", {-0.6f, 0.8f}}, SocketCase{"DownRight", {0.8f, -0.6f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EyesTest, MoveThatWouldLeaveTheSocketLeavesTheEyeballWhereItIs) {
    eyesOn("eye");
    press({100, 400});
    moveTo({400, 400}); // 30 units at a tenth: beyond 21
    EXPECT_EQ(eyeball()->getPosition(), kEyeCentre) << "not clamped to the edge either";
    // The refused move still counts as the finger's last place: from (400, 400) this is 100 units,
    // so +10. Measured from the press it would be 40 and refused again.
    moveTo({500, 400}); // now +10 from where it is
    EXPECT_TRUE(nearlyEqual(eyeball()->getPosition(), kEyeCentre + Vec2{10, 0}));
}

TEST_F(EyesTest, EyeballSpringsBackWhenTheFingerLiftsOrTheTouchIsCancelled) {
    eyesOn("eye");
    // Both endings run on the same eye, so the second round also shows that the first left it
    // ready for another touch.
    for (bool cancel : {false, true}) {
        press({300, 300});
        moveTo({420, 300}, 3);
        ASSERT_TRUE(nearlyEqual(eyeball()->getPosition(), kEyeCentre + Vec2{12, 0}));
        if (cancel) {
            driver().touchCancel({420, 300});
            driver().step();
        } else {
            lift();
        }
        EXPECT_NE(eyeball()->getActionByTag(EyesComponent::kSpringBackTag), nullptr) << cancel;
        driver().advance(0.2); // at most 0.07 s of wait and 0.1 s back
        EXPECT_TRUE(nearlyEqual(eyeball()->getPosition(), kEyeCentre, 0.01f)) << cancel;
        EXPECT_EQ(eyeball()->getActionByTag(EyesComponent::kSpringBackTag), nullptr);
    }
}

TEST_F(EyesTest, FingerMovingDuringTheSpringBackStartsAgainFromTheRestPosition) {
    eyesOn("eye");
    press({300, 300});
    moveTo({450, 300}, 3);
    lift();
    ASSERT_NE(eyeball()->getActionByTag(EyesComponent::kSpringBackTag), nullptr);
    press({300, 300});
    moveTo({300, 380}); // up by 8
    EXPECT_EQ(eyeball()->getActionByTag(EyesComponent::kSpringBackTag), nullptr) << "the spring back stopped";
    // Neither the 15 units of the first drag nor the part already sprung back shows in the result:
    // the base is the rest position, and 80 / 10 = 8 is added to it.
    EXPECT_TRUE(nearlyEqual(eyeball()->getPosition(), kEyeCentre + Vec2{0, 8}));
    // Longer than the whole wait and return, so a spring back still running would have moved the
    // eyeball.
    driver().advance(0.3);
    EXPECT_TRUE(nearlyEqual(eyeball()->getPosition(), kEyeCentre + Vec2{0, 8})) << "held while the finger is down";
}

TEST_F(EyesTest, EveryEyeAndWhatLiesBelowSeeTheSameTouch) {
    ProbeComponent* button = ProbeComponent::create();
    node("button")->addComponent(button);
    int buttonPresses = 0;
    button->addListners("probeBegan", [&](OrvComponent*, OperateListner*) { ++buttonPresses; });
    eyesOn("eye");
    eyesOn("eye2");

    press(at("button"));
    moveTo(at("button") + Vec2{-60, 40});
    lift();
    EXPECT_EQ(buttonPresses, 1) << "the eyes do not swallow the touch";
    // Read right after the lift, before the spring back has moved the eyeballs: (-60, 40) at a
    // tenth is (-6, 4).
    EXPECT_TRUE(nearlyEqual(eyeball("eye")->getPosition(), kEyeCentre + Vec2{-6, 4}));
    EXPECT_TRUE(nearlyEqual(eyeball("eye2")->getPosition(), kEyeCentre + Vec2{-6, 4}));
}

TEST_F(EyesTest, EyeWithoutAnEyeballClaimsNoTouchAndStaysAsItIs) {
    EyesComponent* eyes = eyesOn("blind");
    auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(eyes->getTouchListener());
    ASSERT_NE(listener, nullptr);
    const Vec2 place = node("blind")->getPosition();
    press(at("blind"));
    EXPECT_TRUE(listener->getClaimedTouches().empty());
    moveTo(at("blind") + Vec2{100, 0});
    lift();
    EXPECT_EQ(node("blind")->getPosition(), place);
    EXPECT_EQ(eyes->getEyeball(), nullptr);
}

TEST_F(EyesTest, EyeballTakenOffTheEyeIsLetAlone) {
    eyesOn("eye");
    // The reference keeps the ball alive after its parent lets go of it, so it can still be read
    // at the end.
    RefPtr<Node> ball = eyeball();
    ball->removeFromParent();
    press({300, 300});
    moveTo({400, 300});
    lift();
    EXPECT_EQ(ball->getPosition(), kEyeCentre);
    EXPECT_EQ(ball->getNumberOfRunningActions(), 0u);
}

TEST_F(EyesTest, ReachAndCentreComeFromTheEyesSizeAndAnchor) {
    Node* eye = node("eye");
    eye->setAnchorPoint({0.5f, 0.25f}); // reach 45, centre (30, 15): range 36
    EyesComponent* eyes = eyesOn("eye");
    EXPECT_EQ(eyes->getEyeCenter(), (Vec2{30, 15}));
    // 45 is the part of the height above the anchor, 60 × 0.75, and the same 9 as in kRange comes
    // off it.
    EXPECT_FLOAT_EQ(eyes->getEyeRange(), 36);
    // The rest position is where the eyeball was placed, not the eye's centre. In the other tests
    // both are (30, 30); the lowered anchor tells them apart.
    EXPECT_EQ(eyes->getRestPosition(), kEyeCentre);
}

TEST_F(EyesTest, MadeByItsClassName) {
    auto* eyes = dynamic_cast<EyesComponent*>(DynObject::createDynObject("EyesComponent"));
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->getName(), "EyesComponent");
    EXPECT_FALSE(eyes->isSwallowTouches());
}

TEST_F(EyesTest, NothingIsLeftWhenTheEyesScreenGoes) {
    // Two frames let go of objects held only until a frame's end, and the cache drops textures
    // that are out of use; without this the count would include leftovers that are no leak.
    auto settledCount = [this] {
        driver().step(2);
        TextureCache::getInstance().removeUnusedTextures();
        return Ref::liveObjectCount();
    };
    const json plain = {spriteNode("other", 100, 100, 10, 10)};
    stage(plain);
    const std::int64_t steady = settledCount();

    eyesStage();
    eyesOn("eye");
    eyesOn("eye2");
    press({300, 300});
    moveTo({400, 350}, 3);
    lift();
    driver().advance(0.05); // mid spring back
    // The same plain scene as in the first count, so a difference can only come from what the eyes
    // left behind.
    stage(plain);
    EXPECT_EQ(settledCount(), steady);
}

} // namespace
