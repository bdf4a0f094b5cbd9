#pragma once
#include "engine/actions/ActionInterval.h"
#include "engine/base/Math.h"

#include <functional>

namespace engine {
class Node;
}

// Canned animations built from engine actions; times in seconds, distances in design units.
class ActionHelper {
public:
    enum ShowDirection { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
    using Done = std::function<void()>;
    static int titleActionTag;

    // The node waits `delay`, then calls `fn`; the call dies with the node.
    static void delayFunc(float delay, engine::Node* node, std::function<void()> fn);

    // From outside the visible area on side `dir` to `target` (parent space) with back-in-out easing.
    static void showBackInOut(engine::Node* node, engine::Vec2 target, int dir, Done done = nullptr, float duration = 1.0f);
    // The same with back-out, bounce-out, elastic-out (period 1.0) and elastic-in-out easing.
    static void showBackOut(engine::Node* node, engine::Vec2 target, int dir, Done done = nullptr, float duration = 1.0f);
    static void showBouce(engine::Node* node, engine::Vec2 target, int dir, Done done = nullptr, float duration = 1.0f);
    static void showEaseElastic(engine::Node* node, engine::Vec2 target, int dir, Done done = nullptr, float duration = 1.0f);
    static void show(engine::Node* node, engine::Vec2 target, int dir, Done done = nullptr, float duration = 1.0f);
    // From outside a lower corner along a Bezier curve to `target`.
    static void showBezier(engine::Node* node, engine::Vec2 target, int dir, Done done = nullptr, float duration = 1.0f);
    // Out of the visible area on side `dir` with exponential-in easing; removed from its parent if `remove`.
    static void hide(engine::Node* node, int dir, Done done = nullptr, bool remove = false, float duration = 1.0f);

    static engine::ActionInterval* getScaleBtnAction();
    static engine::ActionInterval* createUpDownPrompt();
    // A finger tapping: `aim` places it, then it floats up and down once as in createUpDownPrompt; forever.
    static engine::ActionInterval* createTapPrompt(std::function<void()> aim);
    // Forever: up `distance` in `time`, down again in `time`.
    static engine::ActionInterval* createFloatForever(float distance, float time);
    // The making screens' hand: a wiggle at once and then every 6 s, forever (a turn of -5.5, +11, -5.5 degrees
    // with a squash to 0.95 and a stretch to 1.05 in height, 2 s in all).
    static engine::ActionInterval* createHandWiggleForever();
    // The making screens' hand coming up from 70 below its place in 0.7 s, then wiggling forever. Null is ignored.
    static void raiseAndWiggleHand(engine::Node* hand);
    static engine::ActionInterval* createRoteAction(float angle, float time);
    static engine::ActionInterval* createShakeAction(float distance, float time);
    static void runMoveHideAction(engine::Node* node, engine::Vec2 from, engine::Vec2 to, float time);
    static void runBezierMoveHideAction(engine::Node* node, engine::Vec2 from, engine::Vec2 to, float time);
    static void showTitle(engine::Node* node, int dir);

    // The point just outside the visible area on side `dir`, keeping the other coordinate of `target`
    // (both in the node's parent space).
    static engine::Vec2 outsidePoint(engine::Node* node, engine::Vec2 target, int dir);
};
