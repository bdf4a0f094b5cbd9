// The headless tour picks its flavour basket from the run's seed with drags and a tap: every basket of the strip
// can be reached that way.
#include "MakeScreenSupport.h"

#include "app/desktop/Tour.h"

#include "engine/testing/InputScript.h"

using namespace engine;
using namespace maketest;

namespace {

class TourPickTest : public MakeScreenFixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(TourPickTest, TheTourScriptTapsTheBasketOfItsSeed) {
    const std::size_t index = GetParam();
    openScreen();
    pourWaterAndSugarAndWaitForTheStrip();
    FoodData::setFlavor(FoodData::flavorNames[(index + 1) % 8]); // so that only the tap can make it right
    std::string error;
    auto pick = InputScript::parse(tourFlavourPick(index), error);
    ASSERT_TRUE(pick) << error;
    InputScript::Result result = pick->run(driver(), [](const std::string&) { return true; });
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(FoodData::getFlavor(), FoodData::flavorNames[index]);
    EXPECT_FALSE(basket(FoodData::flavorNames[index])->isVisible()) << "the tapped basket became the one poured";
    EXPECT_NE(tourScript(index + 8).find(tourFlavourPick(index)), std::string::npos) << "the seed picks it";
}

INSTANTIATE_TEST_SUITE_P(Seeds, TourPickTest, ::testing::Range<std::size_t>(0, 8));

} // namespace
