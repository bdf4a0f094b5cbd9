/*
 * Tests the game's state once per simulated frame and returns a text for the first rule found
 * broken, or nothing. afterFrame goes from the general rules (still running, stack depth, input
 * lock, logged errors) to tracking the current screen, and then hands over to checkHome. That
 * counts live objects once per visit to a settled home screen and compares them with the first
 * count. The limits in seconds are turned into frames of the driver's fixed step, so afterFrame
 * has to be called exactly once per frame.
 */
#include "SoakChecks.h"
#include "helpers/KeyBackEvent.h"

#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/HeadlessDriver.h"

#include <cmath>

using namespace engine;

namespace {
int framesOf(double seconds) { return static_cast<int>(std::lround(seconds / HeadlessDriver::kStep)); }
} // namespace

// Errors logged before this point are not held against the soak.
SoakChecks::SoakChecks(HeadlessDriver& driver, Limits limits)
    : driver_(driver), limits_(std::move(limits)), errorsAtStart_(log::count(LogLevel::Error)) {}

// True from arrival at home until the count is done. The soak's player only waits during that
// time, so that its own input does not disturb the count.
bool SoakChecks::homeSettling() const { return screen_ == limits_.homeScreen && !homeMeasured_; }

std::optional<std::string> SoakChecks::afterFrame() {
    ++frame_;
    Director& director = driver_.director();
    if (director.hasEnded()) return "the game ended (quitting was confirmed)";
    if (!director.getRunningScene()) return "no scene is running";
    if (director.getSceneCount() > limits_.maxScenes)
        return "the scene stack is " + std::to_string(director.getSceneCount()) + " scenes deep (at most " +
               std::to_string(limits_.maxScenes) + ")";

    // A single frame with input enabled sets the count back to 0, so the limit is for one unbroken
    // stretch. Frames in the background neither add to it nor reset it.
    const bool locked = !director.getEventDispatcher()->isEnabled();
    // Time in the background, where nothing runs, does not count.
    if (!locked) lockedFrames_ = 0;
    else if (director.isAnimating() && ++lockedFrames_ > framesOf(limits_.maxLockedSeconds))
        return "all input has been switched off for more than " + numberText(limits_.maxLockedSeconds) +
               " seconds on " + screen_;

    if (int errors = log::count(LogLevel::Error) - errorsAtStart_; errors > 0)
        return std::to_string(errors) + " error line" + (errors == 1 ? "" : "s") + " in the log";

    std::string screen = driver_.runningScreenName();
    if (screen != screen_) {
        screen_ = screen;
        framesOnScreen_ = 0;
        // Leaving home and coming back allows a new count.
        homeMeasured_ = false;
    }
    ++framesOnScreen_;
    return checkHome();
}

std::optional<std::string> SoakChecks::checkHome() {
    if (screen_ != limits_.homeScreen || homeMeasured_ || framesOnScreen_ < framesOf(limits_.homeSettleSeconds))
        return std::nullopt;
    Director& director = driver_.director();
    // Still coming in (a transition), or something over it (a question): counted when it is gone.
    Scene* scene = director.getRunningScene();
    // homeMeasured_ is still false here, so the count is tried again on the next frame.
    if (dynamic_cast<TransitionScene*>(scene) || director.getSceneCount() != 1 || scene->getChildren().size() != 1)
        return std::nullopt;
    homeMeasured_ = true;
    // Unused cache entries and ended listeners go before the count; otherwise what earlier screens
    // left in them would look like leaked objects.
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
    KeyBackEvent::getInstance()->forgetEndedListeners();
    const std::int64_t live = Ref::liveObjectCount();
    ++homeCounts_;
    if (!baseline_) {
        baseline_ = live;
        return std::nullopt;
    }
    // The count must match exactly, so fewer objects than the first time also fails. With 1200 at
    // first and 1195 now the text ends in (-5); only a plus sign has to be added by hand.
    if (live == *baseline_) return std::nullopt;
    return std::to_string(live) + " objects live at home, " + std::to_string(*baseline_) +
           " the first time it had settled (" + (live > *baseline_ ? "+" : "") + std::to_string(live - *baseline_) + ")";
}
