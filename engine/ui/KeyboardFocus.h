#pragma once
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class EventDispatcher;
class EventListener;
class Node;
} // namespace engine

namespace engine::ui {

class Button;
class FocusRing;

// The screens' buttons from the keyboard. Tab and BackTab move a focus among the buttons a tap could press now, top
// to bottom, then left to right, wrapping; Enter or Space presses the focused one with a tap at its centre, sent
// through the dispatcher's touch path as a finger's is, so each screen's own handling (sounds, locks, one-press
// guards) applies. With nothing focused, Enter or Space press the screen's main button (one of `defaultNames`)
// when one can be pressed. A ring shows the focus from the first key on, on top of the running scene; any touch
// hides it and forgets the focus, so a player with a finger or a mouse never sees it. Its listeners are the
// dispatcher's like any other, so the dispatcher's global switch holds keys back whenever it holds touches.
//
// A button can be pressed when it is touch-enabled, enabled, has a touch callback, its listener can be reached
// (registered, not paused), it and its ancestors are visible and not faded out, its centre lies in the shown part
// of the design area and inside its clipping ancestors, and no widget or node drawn after it that swallows touches
// would take a tap at its centre.
class KeyboardFocus : public Ref {
public:
    static constexpr int kKeyPriority = 100;    // after the screens' own key listeners
    static constexpr int kTouchPriority = -1000; // before every touch listener: it only watches
    static constexpr int kRingZOrder = 1 << 20;  // above dialogs and interludes

    struct Rules {
        // Names of the main forward buttons, in order of preference.
        std::vector<std::string> defaultNames;
        // Whether a button may be focused at all (a game keeps its own keys' widgets out); all by default.
        std::function<bool(const Button&)> focusable;
        // Whether a main button may be pressed without being focused first; all by default.
        std::function<bool(const Button&)> mayBeDefault;
        Color4B ringColor{255, 80, 150, 255};
    };

    // Listens on `dispatcher`, which keeps the keeper for as long as it keeps its listeners (until uninstall() or
    // its listeners are all removed).
    static KeyboardFocus* install(EventDispatcher& dispatcher, Rules rules);
    void uninstall();

    // The buttons Tab moves among on the running scene, in their order.
    std::vector<Button*> reachableButtons() const;
    // The main button Enter or Space press with nothing focused, if one can be pressed.
    Button* defaultButton() const;
    // The focused button, while it can still be pressed.
    Button* focused() const;
    bool isRingShown() const;
    FocusRing* ring() const { return ring_.get(); }

    // What a key press does (the keyboard listener calls it; true when the key was one of the focus keys).
    bool handleKey(KeyCode key);

private:
    KeyboardFocus() = default;
    ~KeyboardFocus() override;
    void moveFocus(int step);
    void press(Button* button);
    void showRing();
    void hideRing();
    // The focused button's bounds for the ring (world, design units); empty when it can no longer be pressed.
    Rect focusBounds();

    Rules rules_;
    EventDispatcher* dispatcher_ = nullptr;
    EventListener* keyListener_ = nullptr;
    EventListener* touchListener_ = nullptr;
    RefPtr<Button> focused_;
    RefPtr<FocusRing> ring_;
    bool pressing_ = false; // the touch now dispatched is the keeper's own
};

} // namespace engine::ui
