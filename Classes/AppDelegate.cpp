/*
 * Launches the game and reacts to the window's state. Launch settings are made in dependent order:
 * the view first, then the search path, then fonts and texts, and last the first scene, which is
 * the loading screen or the one chosen through startOn. Going to the background and losing the
 * focus stop the same two things, drawing and music; the return from the background may add an ad
 * interlude, the return of the focus does not.
 */
#include "AppDelegate.h"

#include "eating/AblumLayer.h"
#include "ads/AdLoadingLayerBase.h"
#include "core/CMVisibleRect.h"
#include "LoadingLayer.h"
#include "screens/BaseStepLayer.h"
#include "core/DynObject.h"
#include "core/SoundPlayer.h"
#include "helpers/KeyboardButtons.h"
#include "ads/AdsManager.h"
#include "systemfunction/BelSystemFunction.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <cstdlib>

using namespace engine;

namespace {
// Where the packaged resources are inside the resource folder.
const char* const kSearchPath = "studio/";
} // namespace

AppDelegate::AppDelegate(std::function<GLView*()> viewFactory) : viewFactory_(std::move(viewFactory)) {}

GLContextAttrs AppDelegate::initGLContextAttrs() { return {8, 8, 8, 8, 0, 0, 0}; }

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // Seeds rand from the clock, so that random picks differ from one launch to the next.
    std::srand(static_cast<unsigned>(director->getClock().wallSeconds()));
    // A view that exists already is kept; the factory is called just when there is none.
    if (!director->getOpenGLView() && viewFactory_) director->setOpenGLView(viewFactory_());
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    CMVisibleRect::setupVisibleRect(640, 960);
    keyboardbuttons::install(*director->getEventDispatcher());
    AdsManager::getInstance()->preloadAllAds();
    BelSystemFunction().cacheMoreGame();
    // Must come before the fonts and the first scene, which name their files relative to this
    // folder.
    FileUtils::getInstance().setSearchPaths({kSearchPath});
    // The rounded font lacks a few characters (the full-width comma of the share text); this one has them.
    Label::setFallbackFonts({"fonts/MTLmr3m.ttf"});
    // Set before the clean-up below, which uses it as the name of the album folder.
    AblumLayer::mailTitle = "Plimsy";
    removeLeftoverTemporaryFiles();
    // The three escapes are the UTF-8 bytes of the full-width comma. The space after them also
    // ends the last escape; a hex digit there would be read as part of it.
    AblumLayer::mailcontent =
        "Something sweet is highly appreciated these days. Any else is better than candy? No\xEF\xBC\x8C Let's make the "
        "sweetest lollipop candy in the world. Come to join me.";

    Scene* scene = Scene::create();
    if (!firstScreen_.empty()) {
        LoadingLayer::installGlobalHandlers();
        if (auto* screen = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(firstScreen_))) scene->addChild(screen);
        else log::error("app", "the screen " + firstScreen_ + " could not be made");
    } else if (LoadingLayer* loading = LoadingLayer::create()) {
        scene->addChild(loading);
    }
    director->runWithScene(scene);
    return true;
}

void AppDelegate::removeLeftoverTemporaryFiles() {
    // A kill between writing a picture and renaming it into place leaves its temporary file: gone at the next start.
    const std::string writable = FileUtils::getInstance().getWritablePath();
    FileUtils::removeLeftoverTemporaryFiles(writable);
    FileUtils::removeLeftoverTemporaryFiles(writable + AblumLayer::kShareFolder);
    const std::string pictures = BelSystemFunction().getSDCardPath();
    // An empty path means there is no such folder; joined anyway, the name would point to the root
    // of the file system.
    if (!pictures.empty()) FileUtils::removeLeftoverTemporaryFiles(pictures + "/" + AblumLayer::mailTitle);
}

std::string AppDelegate::firstMissingStartResource(const std::string& resourceRoot) {
    static const char* const kNeeded[] = {"loading_android/LoadingScene.csb", "HomeLayer.csb",
                                          "fonts/Comfortaa-Bold.ttf", "fonts/MTLmr3m.ttf"};
    // "res" and "res/" both become "res/". An empty root stays empty, which leaves the names
    // relative to the working folder.
    std::string root = resourceRoot.empty() || resourceRoot.back() == '/' ? resourceRoot : resourceRoot + "/";
    for (const char* name : kNeeded)
        if (!FileUtils::fileExistsAt(root + kSearchPath + name)) return kSearchPath + std::string(name);
    return {};
}

// Just notes the name, so it takes effect only when called before applicationDidFinishLaunching.
bool AppDelegate::startOn(const std::string& className) {
    if (!DynObject::findClassInfo(className)) return false;
    firstScreen_ = className;
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SoundPlayer::getInstance()->pauseBackGroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    // A full-screen ad that is showing already holds back the interlude, so the two do not follow
    // on each other.
    if (!AdsManager::getInstance()->isFullScreenShowing()) AdLoadingLayerBase::scheduleInterludeOnRunningScene();
    SoundPlayer::getInstance()->resumeBackGroundMusic();
}

void AppDelegate::applicationDidLoseFocus() {
    Director::getInstance()->stopAnimation();
    SoundPlayer::getInstance()->pauseBackGroundMusic();
}

// The game never left the screen: it goes on where it was, without the interlude of a return from the background.
void AppDelegate::applicationDidGainFocus() {
    Director::getInstance()->startAnimation();
    SoundPlayer::getInstance()->resumeBackGroundMusic();
}
