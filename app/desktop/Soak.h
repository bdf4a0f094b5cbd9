#pragma once
#include "engine/testing/InputScript.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class HeadlessDriver;
}

// A seeded random player over the whole game: taps, drags, holds, swipes, the back key, tilts and trips to the
// background, mostly aimed at what on the screen takes a finger (buttons, strip items dragged onto the work area,
// things with touch components). It never agrees to quit. Where a screen has not moved on for `stallSeconds`, it
// plays that screen's part of the built-in tour and goes on at random. Every frame it checks the invariants of
// SoakChecks; the first that breaks ends the soak, and the failure names the seed, the frame and the last inputs and
// is written as a script that replays the run up to it. Same seed, same run.
struct SoakOptions {
    std::uint64_t seed = 1;
    double seconds = 0;       // simulated time to play; 0: no limit
    std::int64_t events = 0;  // input events to give; 0: no limit (one of the two is set)
    double stallSeconds = 20;
    std::string replayFile;   // where a failure's replay script goes (empty: not written)
    std::string replayHeader; // comment lines at its top: how to run it
};

struct SoakReport {
    engine::InputScript::Result result; // log: the last inputs, each with its frame
    std::int64_t events = 0;            // input events given (a press, a move, a release, a key, a reading, ...)
    std::int64_t inputs = 0;            // moves of the player (a tap, a drag, ...), waits not counted
    std::int64_t frames = 0;
    std::vector<std::string> screensReached;        // in the order first reached
    std::vector<std::string> screensReachedByPlay;  // of those, the ones random play moved on to (no tour part on the screen before)
    std::vector<std::string> screensMissed;         // the game's screens never reached
    std::map<std::string, int> tourParts;           // tour parts played, by screen
    int invariantFailures = 0;
    int homeCounts = 0; // times our objects were counted at a settled home screen
    std::string replayWritten; // the replay script's file, when one was written
};

SoakReport runSoak(engine::HeadlessDriver& driver, const SoakOptions& options);
