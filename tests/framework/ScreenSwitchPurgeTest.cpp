// What a screen switch lets go of: the pictures of the screen that left, once the page has turned, and none that the
// incoming screen shows.
#include "FrameworkFixture.h"

#include "engine/director/Transitions.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using namespace framework_test;

namespace {

class ScreenSwitchPurge : public FrameworkFixture {};

TEST_F(ScreenSwitchPurge, TheOutgoingScreensPicturesLeaveTheCacheOnceThePageHasTurned) {
    const std::string left = writePicture("left.png", 32, 32);
    const std::string shared = writePicture("shared.png", 16, 16);
    const std::string incoming = writePicture("incoming.png", 24, 24);
    const std::string later = writePicture("later.png", 8, 8);
    showScreen(writeScene("first.csb", sceneSource({sprite("a", 100, 100, left), sprite("s", 300, 300, shared)})));
    TextureCache& cache = TextureCache::getInstance();
    ASSERT_NE(cache.getTextureForKey(left), nullptr);

    Scene* next = Scene::create();
    next->addChild(RecordingScreen::create(
        writeScene("second.csb", sceneSource({sprite("b", 100, 100, incoming), sprite("s", 300, 300, shared)}))));
    director().replaceScene(TransitionPageTurn::create(1.2f, next, false));
    // A picture only the cache holds, loaded while the page turns (as a screen preloads one for a later step).
    driver().advance(0.5);
    cache.addImage(later);
    driver().advance(1.0);
    ASSERT_EQ(director().getRunningScene(), next);
    EXPECT_EQ(cache.getTextureForKey(left), nullptr) << "the screen that left holds it no more";
    EXPECT_EQ(cache.getTextureForKey(later), nullptr) << "nothing holds it";
    EXPECT_NE(cache.getTextureForKey(incoming), nullptr);
    EXPECT_NE(cache.getTextureForKey(shared), nullptr) << "the incoming screen shows it too";
}

} // namespace
