/*
 * Builds engine actions and, for most helpers, runs them on a node: entrances from off screen,
 * exits, looping prompts and a title that waits for a touch. The five eased entrances share
 * showWithEase, which jumps the node to outsidePoint and moves it back to its target; hide travels
 * to the same kind of point the other way. Functions that return an action only build it and leave
 * running it to the caller. The one shared piece of state is titleActionTag, by which showTitle
 * and its touch handler find the idle loop again.
 */
#include "helpers/ActionHelper.h"

#include "engine/base/RefPtr.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"

using namespace engine;

int ActionHelper::titleActionTag = 7001;

namespace {
using EaseMaker = ActionEase* (*)(ActionInterval*);

// EaseMaker takes nothing but the action, so the period is fixed here to let this ease fit the
// pointer.
ActionEase* elasticOutPeriodOne(ActionInterval* a) { return easeElasticOut(a, 1.0f); }
ActionEase* elasticInOutDefault(ActionInterval* a) { return easeElasticInOut(a); }

// The node jumps to its start at once, so it should already be in its parent: outsidePoint
// converts through that parent. A null node returns early and `done` is not called.
void showWithEase(Node* node, Vec2 target, int dir, const ActionHelper::Done& done, float duration, EaseMaker ease) {
    if (!node) return;
    node->setPosition(ActionHelper::outsidePoint(node, target, dir));
    std::vector<FiniteTimeAction*> steps{ease(MoveTo::create(duration, target))};
    // As the last step of the sequence the callback runs once the move is over, and not at all if
    // the sequence is stopped first.
    if (done) steps.push_back(CallFunc::create(done));
    node->runAction(Sequence::create(steps));
}
} // namespace

// Works in world space, where the visible area is given, and converts back to the parent's space
// at the end. The anchor decides how far the position must go for the whole box to clear the edge:
// with a visible area of 640 x 960 at (0, 0), content of 100 x 200 and anchor 0.5, kTop gives y =
// 960 + 100 = 1060 (lower edge at 960) and kBottom gives y = -100 (upper edge at 0). Another `dir`
// gives back `target`.
Vec2 ActionHelper::outsidePoint(Node* node, Vec2 target, int dir) {
    Director* director = Director::getInstance();
    Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    Size content = node->getContentSize();
    Vec2 anchor = node->getAnchorPoint();
    Node* parent = node->getParent();
    Vec2 world = parent ? parent->convertToWorldSpace(target) : target;
    switch (dir) {
    case kTop: world.y = origin.y + visible.height + anchor.y * content.height; break;
    case kBottom: world.y = origin.y - (1 - anchor.y) * content.height; break;
    case kLeft: world.x = origin.x - (1 - anchor.x) * content.width; break;
    case kRight: world.x = origin.x + visible.width + anchor.x * content.width; break;
    default: break;
    }
    return parent ? parent->convertToNodeSpace(world) : world;
}

// The node's own action does the waiting, so with a null node `fn` is never called.
void ActionHelper::delayFunc(float delay, Node* node, std::function<void()> fn) {
    if (!node) return;
    node->runAction(Sequence::create({DelayTime::create(delay), CallFunc::create(std::move(fn))}));
}

void ActionHelper::showBackInOut(Node* node, Vec2 target, int dir, Done done, float duration) {
    showWithEase(node, target, dir, done, duration, &easeBackInOut);
}
void ActionHelper::showBackOut(Node* node, Vec2 target, int dir, Done done, float duration) {
    showWithEase(node, target, dir, done, duration, &easeBackOut);
}
void ActionHelper::showBouce(Node* node, Vec2 target, int dir, Done done, float duration) {
    showWithEase(node, target, dir, done, duration, &easeBounceOut);
}
void ActionHelper::showEaseElastic(Node* node, Vec2 target, int dir, Done done, float duration) {
    showWithEase(node, target, dir, done, duration, &elasticOutPeriodOne);
}
void ActionHelper::show(Node* node, Vec2 target, int dir, Done done, float duration) {
    showWithEase(node, target, dir, done, duration, &elasticInOutDefault);
}

// Computes the start directly in the parent's space, with the visible area's left and bottom edges
// taken as 0. Each `dir` other than kLeft comes from the right. With width 640, content 100 x 200
// and anchor 0.5 the start is (-50, -100) or (690, -100). A node that ignores its anchor is placed
// by its lower left corner, so it starts a full content size away.
void ActionHelper::showBezier(Node* node, Vec2 target, int dir, Done done, float duration) {
    if (!node) return;
    Size content = node->getContentSize();
    Vec2 anchor = node->getAnchorPoint();
    float visibleWidth = Director::getInstance()->getVisibleSize().width;
    bool ignoreAnchor = node->isIgnoreAnchorPointForPosition();
    Vec2 start;
    if (dir == kLeft)
        start = ignoreAnchor ? Vec2{-content.width, -content.height}
                             : Vec2{-(1 - anchor.x) * content.width, -(1 - anchor.y) * content.height};
    else
        start = ignoreAnchor ? Vec2{content.width + visibleWidth, -content.height}
                             : Vec2{visibleWidth + anchor.x * content.width, -(1 - anchor.y) * content.height};
    // One point serves as both controls: halfway across and 150 above the target, so the node
    // rises past its place and settles from above. From x = -50 to (320, 480) it is (135, 630).
    Vec2 control{(start.x + target.x) / 2, target.y + 150};
    node->setPosition(start);
    std::vector<FiniteTimeAction*> steps{BezierTo::create(duration, {control, control, target})};
    if (done) steps.push_back(CallFunc::create(std::move(done)));
    node->runAction(Sequence::create(steps));
}

void ActionHelper::hide(Node* node, int dir, Done done, bool remove, float duration) {
    if (!node) return;
    // Passing the node's own position keeps its other coordinate, so it leaves straight towards
    // the side.
    Vec2 out = outsidePoint(node, node->getPosition(), dir);
    std::vector<FiniteTimeAction*> steps{easeExponentialIn(MoveTo::create(duration, out))};
    if (remove) {
        // Keep the node alive for `done`, which may still look at it after it left its parent. The reference goes
        // with the step itself, so a node taken away before the step runs is not kept.
        steps.push_back(CallFunc::create([kept = RefPtr<Node>(node), done] {
            kept->removeFromParent();
            if (done) done();
        }));
    } else if (done) {
        steps.push_back(CallFunc::create(std::move(done)));
    }
    node->runAction(Sequence::create(steps));
}

// A squash that dies away in 0.58 s: height and width dip in turn, by 0.1 and 0.08 at first and
// 0.01 at the end. The scales are absolute, so it suits a node that rests at scale 1.
ActionInterval* ActionHelper::getScaleBtnAction() {
    return Sequence::create({ScaleTo::create(0.13f, 1.0f, 0.9f), ScaleTo::create(0.11f, 0.92f, 1.0f),
                             ScaleTo::create(0.1f, 1.0f, 0.96f), ScaleTo::create(0.09f, 0.98f, 1.0f),
                             ScaleTo::create(0.08f, 1.0f, 0.99f), ScaleTo::create(0.07f, 0.99f, 1.0f)});
}

namespace {
constexpr float kPromptFloat = 10;
constexpr float kPromptFloatTime = 0.35f;
} // namespace

ActionInterval* ActionHelper::createUpDownPrompt() { return createFloatForever(kPromptFloat, kPromptFloatTime); }

// `aim` runs at the start of each 0.7 s round, before the moves, so the finger follows a target
// that has shifted meanwhile. The loop keeps the function, so whatever it captures must live as
// long as the loop.
ActionInterval* ActionHelper::createTapPrompt(std::function<void()> aim) {
    return RepeatForever::create(
        Sequence::create({CallFunc::create(std::move(aim)), MoveBy::create(kPromptFloatTime, {0, kPromptFloat}),
                          MoveBy::create(kPromptFloatTime, {0, -kPromptFloat})}));
}

// The two moves are relative and cancel out, so the node does not drift; stopping the loop halfway
// leaves it off its place.
ActionInterval* ActionHelper::createFloatForever(float distance, float time) {
    return RepeatForever::create(
        Sequence::create({MoveBy::create(time, {0, distance}), MoveBy::create(time, {0, -distance})}));
}

ActionInterval* ActionHelper::createHandWiggleForever() {
    // Turn and scale use the same 0.5, 1.0, 0.5 s beats to stay in step, and the turns add up to
    // 0, so repeats do not tilt the hand.
    auto* wiggle = Spawn::create(
        {Sequence::create({RotateBy::create(0.5f, -5.5f), RotateBy::create(1.0f, 11.0f), RotateBy::create(0.5f, -5.5f)}),
         Sequence::create({ScaleTo::create(0.5f, 1.0f, 0.95f), ScaleTo::create(1.0f, 1.0f, 1.05f), ScaleTo::create(0.5f, 1.0f)})});
    // The pause is what the wiggle leaves of 6 s, here 4 s; a changed wiggle keeps the rhythm as
    // long as it lasts no more than 6 s.
    return RepeatForever::create(Sequence::create({wiggle, DelayTime::create(6.0f - wiggle->getDuration())}));
}

// Call it with the hand at its final place, since that is where the rise ends. Both actions run
// together without conflict: one changes the position, the other rotation and scale.
void ActionHelper::raiseAndWiggleHand(Node* hand) {
    if (!hand) return;
    hand->setPosition(hand->getPosition() - Vec2{0, 70});
    hand->runAction(MoveBy::create(0.7f, {0, 70}));
    hand->runAction(createHandWiggleForever());
}

// Swings to `angle`, to -`angle` and back to 0, twice, in 8 * `time` altogether. The middle turn
// covers double the angle and so gets double the time, which keeps the speed even.
ActionInterval* ActionHelper::createRoteAction(float angle, float time) {
    return Repeat::create(Sequence::create({RotateTo::create(time, angle), RotateTo::create(2 * time, -angle),
                                            RotateTo::create(time, 0)}),
                          2);
}

// Shakes along the diagonal and ends where it began: with d = 5 the offsets are -5, +5, -5, 0, in
// 6 * t altogether.
ActionInterval* ActionHelper::createShakeAction(float d, float t) {
    return Sequence::create({MoveBy::create(t, {-d, -d}), MoveBy::create(2 * t, {2 * d, 2 * d}),
                             MoveBy::create(2 * t, {-2 * d, -2 * d}), MoveBy::create(t, {d, d})});
}

void ActionHelper::runMoveHideAction(Node* node, Vec2 from, Vec2 to, float time) {
    if (!node) return;
    node->setPosition(from);
    // Each round must place and show the node again, because the previous one left it hidden at
    // `to`.
    node->runAction(RepeatForever::create(Sequence::create(
        {Place::create(from), Show::create(), MoveTo::create(time, to), Hide::create(), DelayTime::create(2.7f)})));
}

void ActionHelper::runBezierMoveHideAction(Node* node, Vec2 from, Vec2 to, float time) {
    if (!node) return;
    node->setPosition(from);
    // The loop hides the node by opacity alone, so the visible flag has to be on beforehand.
    node->setVisible(true);
    // The arc is measured from the higher end: from y = 100 to y = 300 the control lies at 460.
    Vec2 control{(from.x + to.x) / 2, std::max(from.y, to.y) + 160};
    node->runAction(RepeatForever::create(Sequence::create(
        {Place::create(from), FadeTo::create(0, 255), BezierTo::create(time, {control, control, to}),
         FadeTo::create(0, 0), DelayTime::create(2.7f)})));
}

void ActionHelper::showTitle(Node* node, int dir) {
    if (!node) return;
    // Stopped before the position is read, because that position becomes the entrance's target and
    // must not be taken in the middle of a running bob.
    node->stopActionByTag(titleActionTag);
    Vec2 target = node->getPosition();
    node->setVisible(true);
    showBackInOut(node, target, dir, [node] {
        // The steps -5, +10, -10, +5 sum to 0, so the title keeps its height however often the 0.6
        // s bob repeats.
        auto bob = [] {
            return Sequence::create({MoveBy::create(0.1f, {0, -5}), MoveBy::create(0.2f, {0, 10}),
                                     MoveBy::create(0.2f, {0, -10}), MoveBy::create(0.1f, {0, 5})});
        };
        Action* idle = node->runAction(RepeatForever::create(Sequence::create({bob(), DelayTime::create(5.0f), bob()})));
        idle->setTag(titleActionTag);

        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        // The touch's position is not looked at, so a touch anywhere sends the title away. The bob
        // stops first, so that it does not pull against the exit move, and the listener goes too,
        // so that a second touch starts no second exit. Returning false leaves the touch
        // unclaimed.
        listener->onTouchBegan = [node, listener](Touch*, Event*) {
            node->stopActionByTag(titleActionTag);
            node->getEventDispatcher()->removeEventListener(listener);
            hide(node, kRight, nullptr, true, 0.8f);
            return false;
        };
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }, 1.1f);
}
