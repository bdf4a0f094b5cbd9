#pragma once
#include "engine/base/Math.h"

#include <string>

namespace engine {
class HeadlessDriver;
}

// One move of the soak's player. Each is played with exactly the driver calls of its line in the input-script
// language, so the lines of a soak, in order, replay it frame for frame. Times are whole frames and points whole
// design units, which the lines carry without rounding.
struct SoakInput {
    enum class Kind { Wait, Tap, Drag, Hold, Back, Tilt, Background, Foreground };

    Kind kind = Kind::Wait;
    engine::Vec2 from;     // Tap, Drag, Hold
    engine::Vec2 to;       // Drag
    int frames = 0;        // Wait, Drag (the moves), Hold (pressed)
    double tiltX = 0, tiltY = 0, tiltZ = 0; // Tilt, in g, to the hundredth

    static SoakInput wait(int frames);
    static SoakInput tap(engine::Vec2 at);
    static SoakInput drag(engine::Vec2 from, engine::Vec2 to, int frames);
    static SoakInput hold(engine::Vec2 at, int frames);
    static SoakInput back();
    static SoakInput tilt(double x, double y, double z);
    static SoakInput background();
    static SoakInput foreground();

    // Plays it; returns how many input events it gave the view (a press, a move, a release, a key, a reading, a
    // trip to or from the background: one each).
    int play(engine::HeadlessDriver& driver) const;
    // The line of the input-script language that plays the same ("tap 320 480", "wait 0.25").
    std::string scriptLine() const;
};
