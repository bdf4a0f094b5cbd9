// Pictures of the grown-ups' question over the home screen and of the privacy statement behind it, on the golden
// frames, compared with goldens under tests/data/screens/ at half size.
#include "Golden.h"
#include "ParentGateSupport.h"
#include "ScreenTestSupport.h"

#include "engine/base/Random.h"
#include "engine/render/Image.h"

using namespace engine;
using namespace screentest;

namespace {

class ParentGateGoldenTest : public ScreenFixture, public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    ParentGateGoldenTest() : ScreenFixture(GetParam().size, true) {}

    void expectPicture(const std::string& moment) {
        Image* picture = halfSize(driver().captureFrame());
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        EXPECT_TRUE(matchesGolden(picture, "screens", moment + "_" + GetParam().name, {10, 0.003})) << moment;
    }
};

TEST_P(ParentGateGoldenTest, TheGateAndThePrivacyStatementLookAsExpected) {
    launchToHome();
    runHomeTo(3.0);
    Random::shared().setSeed(7); // the same question on every frame
    driver().tap(driver().worldPosition("btn_privacy"));
    ParentGate* gate = gatetest::openGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gatetest::waitForInput(driver(), gate));
    driver().tap(gate->getPosinWord(ParentGate::kKeyPrefix + std::to_string(gate->getAnswer() / 10)));
    driver().step(30); // the key's squash has ended
    expectPicture("gate_one_digit_typed");

    gatetest::typeAndConfirm(driver(), gate, std::to_string(gate->getAnswer() % 10));
    driver().step(90); // the gate has gone, the statement has come in
    ASSERT_EQ(gatetest::openGate(), nullptr);
    expectPicture("privacy_statement");
}

INSTANTIATE_TEST_SUITE_P(Frames, ParentGateGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
