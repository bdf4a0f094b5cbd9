#include "engine/testing/InputRecorder.h"

#include "engine/base/CheckedNumber.h"
#include "engine/base/DecimalText.h"
#include "engine/platform/GLView.h"

#include <algorithm>

namespace engine {

namespace {

// The shortest text that reads back as the same float: a replayed touch lands on the very same point.
std::string floatText(float value) { return shortestText(value); }

// Touch points far outside the frame (a mouse dragged off the window) are held to what a script takes; nothing of the
// game lies out there.
std::string coordinateText(float value) { return floatText(std::clamp(value, -10000.0f, 10000.0f)); }

const char* keyName(KeyCode key) {
    switch (key) {
    case KeyCode::Back: return "back";
    case KeyCode::Menu: return "menu";
    case KeyCode::Left: return "left";
    case KeyCode::Right: return "right";
    case KeyCode::Up: return "up";
    case KeyCode::Down: return "down";
    case KeyCode::Enter: return "enter";
    case KeyCode::Space: return "space";
    case KeyCode::Tab: return "tab";
    case KeyCode::BackTab: return "backtab";
    case KeyCode::None: break;
    }
    return nullptr;
}

} // namespace

void InputRecorder::record(long frame, const ViewInput& input, const GLView& view) {
    using Kind = ViewInput::Kind;
    std::string event;
    switch (input.kind) {
    case Kind::TouchBegan:
    case Kind::TouchMoved:
    case Kind::TouchEnded:
    case Kind::TouchCancelled: {
        static const char* phases[] = {"down", "move", "up", "cancel"};
        Vec2 at = view.frameToDesign(input.framePoint);
        event = std::string("touch ") + phases[int(input.kind) - int(Kind::TouchBegan)] + " " + coordinateText(at.x) +
                " " + coordinateText(at.y);
        if (input.touchId != 0) event += " " + std::to_string(input.touchId);
        break;
    }
    case Kind::KeyPressed:
    case Kind::KeyReleased:
        if (const char* name = keyName(input.key))
            event = std::string("key ") + name + (input.kind == Kind::KeyPressed ? " down" : " up");
        break;
    case Kind::Acceleration: {
        // Readings are held to what a script takes (16 g is far beyond any device).
        auto g = [](double v) { return numberText(std::clamp(v, -16.0, 16.0)); };
        event = "tilt " + g(input.acceleration.x) + " " + g(input.acceleration.y) + " " + g(input.acceleration.z);
        break;
    }
    case Kind::EnterBackground: event = "background"; break;
    case Kind::EnterForeground: event = "foreground"; break;
    case Kind::FocusLost: event = "focus-lost"; break;
    case Kind::FocusGained: event = "focus-gained"; break;
    case Kind::Redraw: // the same picture again: nothing of the game changes
    case Kind::Quit: break;
    }
    if (!event.empty()) lines_.push_back({frame, false, "at " + std::to_string(frame) + " " + event});
}

void InputRecorder::markScreenshot(long frame, const std::string& name) {
    lines_.push_back({frame, true, "at " + std::to_string(frame) + " screenshot " + name});
}

std::string InputRecorder::text() const {
    std::string text = "# A recorded session of the game; replay it with: lollipop --headless --script THIS-FILE\n";
    text += "start seed " + std::to_string(start_.seed) + " frame " +
            std::to_string(static_cast<int>(start_.frameSize.width)) + "x" +
            std::to_string(static_cast<int>(start_.frameSize.height));
    if (!start_.screen.empty()) text += " screen " + start_.screen;
    if (!start_.flavor.empty()) text += " flavor " + start_.flavor;
    text += "\n";
    std::vector<Line> ordered = lines_;
    // The sort is stable, so inputs of one frame keep their order of arrival. As false sorts
    // before true, a screenshot marked for frame 5 follows the inputs of frame 5, and still comes
    // before frame 6 if it was marked after input of that frame.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Line& a, const Line& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.screenshot < b.screenshot;
    });
    for (const Line& line : ordered) text += line.text + "\n";
    return text;
}

} // namespace engine
