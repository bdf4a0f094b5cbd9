// Pictures of the mixing screen at two telling moments, on a 2:3, a 9:16 and a 9:21 phone and a 3:4 tablet: half-way through
// a slow stir with the spoon (the mixture part-changed, drops flying, the blender gone), and just after a spill (the
// bowl flown off, both splatters on the zoomed screen). Compared at half size with goldens under
// tests/data/screens_mix/.
#include "MixScreenSupport.h"

#include "Golden.h"

#include "engine/render/Image.h"

using namespace engine;
using namespace mixtest;

namespace {

struct Frame {
    const char* name;
    Size size;
    float diagonal; // clamped, in inches, at 320 dpi (a 1536 × 2048 tablet's 8.0 is clamped to 7.9)
};
void PrintTo(const Frame& f, std::ostream* out) { *out << f.name; }

class MixScreenGoldenTest : public MixScreenFixture, public ::testing::WithParamInterface<Frame> {
protected:
    MixScreenGoldenTest() : MixScreenFixture(GetParam().size, true) {}
    void SetUp() override {
        MixScreenFixture::SetUp();
        diagonal_ = GetParam().diagonal;
        Director::getInstance()->setDrawingEnabled(false); // drawn only for the pictures
        startMix("grapes");
    }
    void expectPicture(const std::string& moment) {
        Director::getInstance()->setDrawingEnabled(true);
        driver().step();
        Director::getInstance()->setDrawingEnabled(false);
        Image* picture = screentest::halfSize(driver().captureFrame());
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        EXPECT_TRUE(matchesGolden(picture, "screens_mix", moment + "_" + GetParam().name, {10, 0.003})) << moment;
    }
};

TEST_P(MixScreenGoldenTest, MidStirAndSpilledLookAsExpected) {
    chooseTool("spoon");
    stir(600, stepFor(0.18f));
    ASSERT_GT(mix()->getMixProgress(), 20);
    ASSERT_LT(mix()->getMixProgress(), 80);
    expectPicture("mid_stir");

    MoveHideShade* spoon = mix()->getToolMover();
    for (int i = 0; i < 60 && spoon->isEnabled(); ++i) stir(10, stepFor(0.75f));
    ASSERT_FALSE(spoon->isEnabled()) << "never spilled";
    lift();
    runUntil(driver().now() + 1.7); // both splatters have landed
    expectPicture("spilled");
}

INSTANTIATE_TEST_SUITE_P(Frames, MixScreenGoldenTest,
                         ::testing::Values(Frame{"640x960", {640, 960}, 5.0f}, Frame{"1080x1920", {1080, 1920}, 6.884f},
                                           Frame{"1536x2048", {1536, 2048}, 7.9f},
                                           Frame{"720x1680", {720, 1680}, 5.712f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
