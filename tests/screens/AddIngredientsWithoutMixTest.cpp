// The add-ingredients screen when no mixing screen can be made: the third pour still raises the bowl and
// celebrates, then the screen stays, saying why in the log.
#include "../screens_make/MakeScreenSupport.h"

#include "ScopedScreenClass.h"
#include "TestTools.h"

#include "engine/events/EventDispatcher.h"

using namespace engine;
using namespace screentest;
using namespace maketest;

namespace {

class AddIngredientsWithoutMixTest : public MakeScreenFixture {};

TEST_F(AddIngredientsWithoutMixTest, TheThirdPourLeadsNowhereAndSaysSo) {
    ScopedScreenClass noMixScreen("MixLayer", nullptr);
    openScreen();
    pourWaterAndSugarAndWaitForTheStrip();
    ASSERT_NE(basket("strawberry"), nullptr);
    driver().tap(worldCentre(basket("strawberry")));
    driver().advance(1.2);
    LogCapture log(LogLevel::Warning);
    Pour third = pourIn("flavor");
    ASSERT_GE(third.end, 0);
    runUntil(third.end + 5.0);

    EXPECT_EQ(transition(), nullptr) << "no move";
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_TRUE(log.contains("MixLayer")) << "the log says why the page does not turn";
    const std::vector<std::string> played = effectsPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kCelebrate)), 1) << "the celebration still plays";
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled()) << "touches stay on";
}

} // namespace
