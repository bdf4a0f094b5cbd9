// The spooning screen in a game without a freezing screen: the third mould still sends the bowl and the spoon away
// and celebrates, then the screen stays, saying why in the log. (This file sorts before the ones that register a
// stand-in freezing screen, so it also holds when the whole binary runs in one process.)
#include "SpoonScreenSupport.h"

#include "TestTools.h"

#include "engine/events/EventDispatcher.h"

using namespace engine;
using namespace screentest;
using namespace spoontest;

namespace {

class NoFreezingScreenTest : public SpoonScreenFixture {};

TEST_F(NoFreezingScreenTest, TheThirdMouldLeadsNowhereAndSaysSo) {
    if (DynObject::findClassInfo("FrozenLayer")) GTEST_SKIP() << "this game has a freezing screen";
    openAndArm();
    fill(0);
    fill(1);
    LogCapture log(LogLevel::Warning);
    dragTipTo(batterCentre(2));
    driver().advance(1.0 + 1.75 + 1.0);

    EXPECT_EQ(transition(), nullptr) << "no move";
    EXPECT_NE(screen(), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    ASSERT_EQ(log.count(LogLevel::Warning, "SpoonedLayer"), 1u);
    EXPECT_TRUE(log.contains("no screen is registered as \"FrozenLayer\"")) << "the log says why the page does not turn";
    EXPECT_EQ(count(kCelebrate), 1) << "the celebration still plays";
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled()) << "touches stay on";
    EXPECT_TRUE(driver().isShown("btn_home")) << "the way out stays";
}

} // namespace
