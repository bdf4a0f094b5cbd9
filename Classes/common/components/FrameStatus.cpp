/*
 * Finds the key frames a scene timeline holds for one node at the first frame of a named
 * animation, and turns them into a pose set at once or an action towards it. The lookups go
 * through startOf, whose -1 covers both a missing timeline and an unknown animation, so the
 * callers need no null check of their own on searchAction.
 */
#include "components/FrameStatus.h"

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

#include <new>

using namespace engine;
using engine::studio::FrameProperty;
using engine::studio::KeyFrame;
using engine::studio::Timeline;

FrameStatus* FrameStatus::create(const std::string& nodeName) {
    return createInitialised(new (std::nothrow) FrameStatus(nodeName));
}

int FrameStatus::startOf(const std::string& animation) const {
    if (!searchAction) return -1;
    const studio::AnimationInfo* info = searchAction->getAnimationInfo(animation);
    return info ? info->startIndex : -1;
}

std::vector<RefPtr<KeyFrame>> FrameStatus::searchFrame(const std::string& animation) const {
    std::vector<RefPtr<KeyFrame>> frames;
    const int start = startOf(animation);
    if (start < 0) return frames;
    // Timelines are matched by the node's name; one without a key frame at the start index adds
    // nothing to the list.
    for (Timeline* timeline : searchAction->getTimelinesOf(name))
        if (KeyFrame* frame = timeline->getFrameAt(start)) frames.emplace_back(frame);
    return frames;
}

Vec2 FrameStatus::searchPostion(const std::string& animation) const {
    // The first position frame decides. A pose that really lies at (0, 0) gives the same result as
    // no pose.
    for (const RefPtr<KeyFrame>& frame : searchFrame(animation))
        if (frame->getProperty() == FrameProperty::Position) return frame->getVec2();
    return {};
}

void FrameStatus::applayAnimation(const std::string& animation) {
    const int start = startOf(animation);
    if (start < 0) return;
    // A property without a key frame at the start index is not applied, so the node keeps its
    // current value for it.
    for (Timeline* timeline : searchAction->getTimelinesOf(name))
        if (timeline->getFrameAt(start)) timeline->apply(start, true);
}

FiniteTimeAction* FrameStatus::createAction(float duration, const std::string& animation) const {
    std::vector<FiniteTimeAction*> moves;
    for (const RefPtr<KeyFrame>& frame : searchFrame(animation)) {
        const Vec2 value = frame->getVec2();
        switch (frame->getProperty()) {
        case FrameProperty::Position: moves.push_back(MoveTo::create(duration, value)); break;
        case FrameProperty::Scale: moves.push_back(ScaleTo::create(duration, value.x, value.y)); break;
        // Equal values such as (30, 30) become a turn by one angle; (30, 10) needs the form with
        // separate x and y.
        case FrameProperty::RotationSkew:
            // A rotation is stored as a rotation skew of equal x and y.
            moves.push_back(frame->isPlainRotation() ? RotateTo::create(duration, value.x)
                                                     : RotateTo::create(duration, value.x, value.y));
            break;
        case FrameProperty::Skew: moves.push_back(SkewTo::create(duration, value.x, value.y)); break;
        default: break; // opacity, pictures and the rest are not part of a pose
        }
    }
    // Null means there is nothing to run, so a caller must check before using the action.
    if (moves.empty()) return nullptr;
    if (moves.size() == 1) return moves.front();
    // The parts run side by side: a move and a scale of 0.4 s each still take 0.4 s together.
    return Spawn::create(moves);
}

void FrameStatus::remove() {
    // searchAction itself is kept, which is why searchFrame and createAction still work
    // afterwards.
    if (searchAction) searchAction->detachNode(name);
}
