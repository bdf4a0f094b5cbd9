// Tilting the device, as the accelerometer reports it through the event dispatcher: which readings count, how the
// node turns between its start and its end rotation, the end/back/null events, the tap that does what a tilt does,
// and the desktop window's arrow keys.
#include "ComponentFixture.h"

#include "components/AccleComponent.h"
#include "components/AccleRoteComponent.h"
#include "components/TouchAccleRoteComponent.h"
#include "components/TouchNodeComponent.h"

#include "engine/platform/ArrowKeyTilt.h"
#include "engine/render/TextureCache.h"

#include <cmath>

using namespace engine;
using namespace components_test;

namespace {

// A reading with the device tilted sideways by `x` g; `z` tells readings with the same x apart.
Acceleration sideways(double x, double z = 0) { return {x, 0, z == 0 ? -std::sqrt(std::max(0.0, 1 - x * x)) : z, 0}; }

// Counts the readings that reach dispatcherAccelEvent.
class CountingAccle : public AccleComponent {
public:
    static CountingAccle* create() { return createInitialised(new (std::nothrow) CountingAccle()); }
    void dispatcherAccelEvent(const Acceleration& a, Event*) override { counted.push_back(a.x); }
    std::vector<double> counted;
};

class TiltTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        stage({spriteNode("jug", 320, 480, 100, 140), spriteNode("other", 100, 100, 50, 50)});
    }

    void tilt(const Acceleration& reading) {
        driver().tilt(reading);
        driver().step();
    }
    float rotation() { return node("jug")->getRotation(); }

    template <class T> T* attach(T* component) {
        EXPECT_TRUE(node("jug")->addComponent(component));
        log.listen(component, {ACCLE_ROTE_END, ACCLE_ROTE_BACK, ACCLE_ROTE_NULL});
        return component;
    }

    EventLog log;
};

TEST_F(TiltTest, ReadingCountsOnlyWhenItChangesEnough) {
    CountingAccle* accle = CountingAccle::create();
    node("jug")->addComponent(accle);
    tilt({0.1, 0, -0.99, 0});   // from (0, 0, 0): counts
    tilt({0.12, 0, -0.98, 0});  // x changed by 0.02 < 0.025
    tilt({0.2, 0.3, -0.99, 0}); // z exactly as the last counted one
    tilt({0.2, 0.3, -0.9, 0});  // counts
    tilt({0.23, 0.3, -0.91, 0});  // counts
    EXPECT_EQ(accle->counted, (std::vector<double>{0.1, 0.2, 0.23}));
    EXPECT_EQ(accle->getLastAcceleration(), (Vec3{0.23f, 0.3f, -0.91f}));

    accle->setChangeInterval({0.025f, 0.1f, 0.05f});
    tilt({0.5, 0.35, -0.8, 0}); // y by 0.05 < 0.1
    tilt({0.5, 0.5, -0.88, 0}); // z by 0.03, not more than 0.05
    tilt({0.5, 0.5, -0.7, 0});  // x by 0.27, y by 0.2, z by 0.21: counts
    EXPECT_EQ(accle->counted.size(), 4u);
}

TEST_F(TiltTest, ReadingsReachOnlyAnEnabledComponentOnStage) {
    RefPtr<CountingAccle> accle = CountingAccle::create();
    node("jug")->addComponent(accle);
    accle->setEnabled(false);
    tilt(sideways(0.3));
    accle->setEnabled(true);
    tilt(sideways(0.5));
    node("jug")->removeComponent(accle->getName());
    tilt(sideways(0.7));
    EXPECT_EQ(accle->counted, (std::vector<double>{0.5}));
}

// One case: the end rotation and, reading by reading, the tilt in g, the rotation and the events it gives.
struct Step {
    double x;
    float rotation;
    std::vector<std::string> events;
};
struct TurnCase {
    const char* name;
    float endRote;
    std::vector<Step> steps;
};
void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class TiltTurn : public TiltTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TiltTurn, NodeTurnsWithTheTiltBetweenItsStartAndItsEnd) {
    AccleRoteComponent* rote = attach(AccleRoteComponent::create());
    rote->setEndRote(GetParam().endRote);
    double z = -0.5;
    int i = 0;
    for (const Step& step : GetParam().steps) {
        z -= 0.01; // every reading differs on z
        tilt(sideways(step.x, z));
        EXPECT_NEAR(rotation(), step.rotation, 1e-3f) << "reading " << i;
        EXPECT_EQ(log.take(), step.events) << "reading " << i;
        ++i;
    }
}

const std::vector<std::string> kNone{};
const std::vector<std::string> kEnd{ACCLE_ROTE_END};
const std::vector<std::string> kBack{ACCLE_ROTE_BACK};
const std::vector<std::string> kNull{ACCLE_ROTE_NULL};

// 90 degrees a g; the start is the rotation at the first reading (0).
INSTANTIATE_TEST_SUITE_P(
    Turns, TiltTurn,
    ::testing::Values(
        TurnCase{"TowardsSmallerAngles",
                 -55,
                 {{-0.3, -27, kNull},
                  {-0.7, -55, kEnd},              // past the end: pinned, END once
                  {-0.65, -55, kNull},            // still past it
                  {-52.0 / 90, -55, kNone},       // back by 3 < 5: stays pinned, no event
                  {-49.0 / 90, -49, kBack},       // back by 6: BACK
                  {-0.4, -36, kNull},
                  {0.2, 0, kNone},                // beyond the start: held at the start
                  {-0.62, -55, kEnd}}},           // a second arrival ends again
        TurnCase{"TowardsLargerAngles",
                 40,
                 {{0.2, 18, kNull},
                  {0.5, 40, kEnd},
                  {37.0 / 90, 40, kNone},
                  {34.0 / 90, 34, kBack},
                  {-0.3, 0, kNone}}},
        TurnCase{"EndAtTheStartEndsAtOnce", 0, {{0.1, 0, kEnd}, {0.3, 0, kNull}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TiltTest, StartIsTheRotationAtTheFirstCountedReadingAndIsKept) {
    node("jug")->setRotation(-10);
    AccleRoteComponent* rote = attach(AccleRoteComponent::create());
    rote->setEnabled(false);
    tilt(sideways(0.1));
    EXPECT_EQ(rote->getOriginalRote(), AccleRoteComponent::kRotationNotTaken) << "not while disabled";
    rote->setEnabled(true);
    tilt(sideways(-0.2));
    EXPECT_FLOAT_EQ(rote->getOriginalRote(), -10);
    EXPECT_NEAR(rotation(), -28, 1e-3f);
    EXPECT_EQ(rote->getRotateDirection(), 0);
    tilt(sideways(-0.3));
    EXPECT_FLOAT_EQ(rote->getOriginalRote(), -10) << "kept";
    EXPECT_NEAR(rotation(), -37, 1e-3f);
}

TEST_F(TiltTest, MagnificationScalesTheTurn) {
    AccleRoteComponent* rote = attach(AccleRoteComponent::create());
    EXPECT_FLOAT_EQ(rote->getMagnification(), 90);
    rote->setMagnification(40);
    tilt(sideways(-0.5));
    EXPECT_NEAR(rotation(), -20, 1e-3f);
}

TEST_F(TiltTest, TapOnTheNodeDoesWhatTheTiltDoes) {
    TouchAccleRoteComponent* rote = attach(TouchAccleRoteComponent::create());
    rote->setEndRote(-40);
    driver().tap(at("other"));
    EXPECT_TRUE(log.entries.empty()) << "a tap elsewhere does nothing";
    EXPECT_EQ(rotation(), 0);

    driver().tap(at("jug"));
    EXPECT_EQ(log.take(), kEnd);
    EXPECT_FLOAT_EQ(rotation(), -40);
    EXPECT_FALSE(rote->isEnabled());
    EXPECT_FALSE(rote->getTap()->isEnabled());
    EXPECT_EQ(rote->getLastEvent(), ACCLE_ROTE_BACK) << "the tap leaves the tilt's own record alone";

    driver().tap(at("jug"));
    tilt(sideways(-0.8));
    EXPECT_TRUE(log.entries.empty()) << "done once: neither a tap nor a tilt ends it again";
    EXPECT_FLOAT_EQ(rotation(), -40);
}

TEST_F(TiltTest, TapIsNotSwallowedFromWhatLiesBelow) {
    TouchNodeComponent* below = dynamic_cast<TouchNodeComponent*>(TouchNodeComponent::createObject());
    // A tap target under the jug (drawn before it, so its listener comes after the jug's).
    Node* under = Node::create();
    under->setContentSize({100, 140});
    node("jug")->addChild(under, -2);
    under->addComponent(below);
    int pressesBelow = 0;
    below->addListners(ComponentTouchBegan, [&](OrvComponent*, OperateListner*) { ++pressesBelow; });
    attach(TouchAccleRoteComponent::create());
    driver().tap(at("jug"));
    EXPECT_EQ(log.take(), kEnd);
    EXPECT_EQ(pressesBelow, 1);
}

TEST_F(TiltTest, ArrowKeysOfTheDesktopWindowTiltFarEnoughForTheSteepestPour) {
    for (float end : {-55.0f, 55.0f}) {
        stage({spriteNode("jug", 320, 480, 100, 140)});
        log.entries.clear();
        AccleRoteComponent* rote = attach(AccleRoteComponent::create());
        rote->setEndRote(end);
        tilt(arrowKeyTilt(end < 0, end > 0, false, false)); // the key towards the pour held down
        EXPECT_EQ(log.take(), kEnd) << end;
        EXPECT_FLOAT_EQ(rotation(), end);
        tilt(arrowKeyTilt(false, false, false, false)); // released: flat
        EXPECT_EQ(log.take(), kBack) << end;
        EXPECT_FLOAT_EQ(rotation(), 0);
        tilt(arrowKeyTilt(end > 0, end < 0, false, false)); // the other way: held at the start
        EXPECT_FLOAT_EQ(rotation(), 0);
    }
}

class TiltRegistry : public ComponentFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(TiltRegistry, MadeByItsClassName) {
    auto* component = dynamic_cast<AccleComponent*>(DynObject::createDynObject(GetParam()));
    ASSERT_NE(component, nullptr) << GetParam();
    EXPECT_EQ(component->getName(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Classes, TiltRegistry,
                         ::testing::Values("AccleComponent", "AccleRoteComponent", "TouchAccleRoteComponent"));

TEST_F(TiltTest, NothingIsLeftWhenTheTiltingScreenGoes) {
    const json plain = {spriteNode("other", 100, 100, 10, 10)};
    auto settledCount = [this] {
        driver().step(2);
        TextureCache::getInstance().removeUnusedTextures();
        return Ref::liveObjectCount();
    };
    stage(plain);
    const std::int64_t steady = settledCount();
    stage({spriteNode("jug", 320, 480, 100, 140)});
    attach(TouchAccleRoteComponent::create());
    tilt(sideways(-0.3));
    driver().tap(at("jug"));
    attach(AccleComponent::create());
    stage(plain);
    EXPECT_EQ(settledCount(), steady);
}

} // namespace
