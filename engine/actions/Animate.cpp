/*
 * Holds weighted lists of sprite frames and plays them on a sprite as an interval action. Creating
 * an Animate turns the weights into start fractions between 0 and 1, and each update maps the
 * action's progress to a loop and then to a frame. Fractions and duration are computed only at
 * creation, so fill the animation and set its delay and loops first.
 */
#include "engine/actions/Animate.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

// --- Animation ------------------------------------------------------------------------------------------------

Animation* Animation::create() { return autoreleased(new (std::nothrow) Animation()); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    if (!animation) return nullptr;
    // Null frames are dropped on adding, so the result may hold fewer frames than the list.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    if (!copy) return nullptr;
    // The list is copied, but its entries still refer to the same SpriteFrame objects.
    copy->frames_ = frames_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    // Clamping negative weights to zero keeps the start fractions in ascending order, which the
    // frame search in update relies on.
    if (frame) frames_.push_back({frame, std::max(0.0f, delayUnits)});
}

bool Animation::addSpriteFrameWithFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) {
        log::error("animation", "missing picture " + fileName);
        return false;
    }
    addSpriteFrame(SpriteFrame::create(texture));
    return true;
}

bool Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        log::error("animation", "no sprite frame named " + frameName);
        return false;
    }
    addSpriteFrame(frame);
    return true;
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const AnimationFrame& f : frames_) total += f.delayUnits;
    return total;
}

// --- Animate --------------------------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log::error("animation", "Animate without an animation");
        return nullptr;
    }
    return createInitialised(new (std::nothrow) Animate(), [animation](Animate& made) {
        made.animation_ = animation;
        float total = animation->getTotalDelayUnits(), at = 0;
        for (const AnimationFrame& f : animation->getFrames()) {
            // Weights 1, 2, 1 give starts 0, 0.25 and 0.75. If all weights are zero, every start
            // is 0, which avoids dividing by zero.
            made.splitTimes_.push_back(total > 0 ? at / total : 0);
            at += f.delayUnits;
        }
        // The duration spans all loops, and a loop count of 0 plays once; update must apply the
        // same minimum.
        return made.initWithDuration(animation->getDuration() *
                                     static_cast<float>(std::max(1u, animation->getLoops())));
    });
}

Animate* Animate::clone() const { return create(animation_->clone()); }

Animate* Animate::reverse() const {
    std::vector<AnimationFrame> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
    Animation* result = Animation::create();
    if (!result) return nullptr;
    // Each frame keeps its own weight, so weights 1, 3 become 3, 1 and create derives new starts 0
    // and 0.75.
    for (const AnimationFrame& f : frames) result->addSpriteFrame(f.frame.get(), f.delayUnits);
    result->setDelayPerUnit(animation_->getDelayPerUnit());
    result->setLoops(animation_->getLoops());
    result->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(result);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index or loop is -1, so the first update after a start sets a frame.
    shownIndex_ = -1;
    shownLoop_ = -1;
    originalFrame_.reset();
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log::warn("animation", "Animate runs on a node that is not a sprite; nothing changes");
        return;
    }
    if (animation_->getRestoreOriginalFrame()) originalFrame_ = sprite->getSpriteFrame();
}

void Animate::stop() {
    // Needs target_, so it comes before the base stop. Clearing the saved frame afterwards keeps a
    // second stop from restoring it again.
    if (auto* sprite = dynamic_cast<Sprite*>(target_); sprite && originalFrame_) sprite->setSpriteFrame(originalFrame_);
    originalFrame_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const unsigned loops = std::max(1u, animation_->getLoops());
    float progress = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(loops);
    // With 3 loops, t = 0.5 gives progress 1.5, so loop 1 at local 0.5. At t = 1 the cap holds
    // loop 2 with local 1, ending on the last frame instead of wrapping to the first.
    long loop = std::min(static_cast<long>(std::floor(progress)), static_cast<long>(loops) - 1);
    float local = progress - static_cast<float>(loop);
    // The last frame whose start has been reached (a small tolerance absorbs float steps landing on a boundary).
    int index = 0;
    // A zero-weight frame shares its start with the next one, and the later match wins, so it is
    // passed over.
    for (std::size_t i = 0; i < splitTimes_.size(); ++i)
        if (splitTimes_[i] <= local + 1e-5f) index = static_cast<int>(i);
    // Comparing the loop as well sets the frame again on each new pass, even when a single-frame
    // animation keeps the same index.
    if (index == shownIndex_ && loop == shownLoop_) return;
    shownIndex_ = index;
    shownLoop_ = loop;
    sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)].frame.get());
}

} // namespace engine
