#pragma once
#include "engine/base/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class HeadlessDriver;

// A small language of simulated input, one command a line ('#' starts a comment; "double quotes" keep a word with
// spaces whole, as in "sound/fridge  off.mp3"):
//   wait SECONDS
//   wait until CONDITION [within SECONDS]                  (frame by frame until it holds; fails after SECONDS,
//                                                           60 when not given)
//   repeat until CONDITION [within SECONDS] ... end        (the lines between, again and again; CONDITION is
//                                                           checked before each of them and ends the repeat when
//                                                           it holds; fails after SECONDS, 60 when not given)
//     CONDITION: screen CLASS | exists NODE | gone NODE | visible NODE | hidden NODE | sound NAME (played since the
//     last expect sound, which it leaves as it was)
//   tap X Y | tap NODE
//   drag X1 Y1 X2 Y2 SECONDS | drag NODE X Y SECONDS      (from the node's world position to X Y)
//   drag NODE NODE SECONDS                                 (from one node's world position onto the other's)
//   hold X Y SECONDS | hold NODE SECONDS                   (pressed for that long, then released)
//   A NODE of tap, drag and hold may be NODE@X,Y: the point (X, Y) of the node's own space (from the lower left of
//   its content, in its own units), so a touch lands on the same spot of it at every frame size.
//   back | tilt X Y Z | background | foreground | focus-lost | focus-gained
//   key KEY                                                (pressed and released in one frame; KEY as below)
//   screenshot NAME                                        (NAME.png in the output folder)
//   expect screen CLASS | expect visible NODE | expect hidden NODE | expect exists NODE
//   expect sound NAME                                      (played since the previous sound check)
//   expect file NAME                                       (exists in the writable folder)
//   expect stack-depth N | expect stack-depth at most N    (scenes on the stack now | the most it held so far)
//   at FRAME touch down|move|up|cancel X Y [ID]            (frame-exact input, queued for that frame: the first frame
//   at FRAME tilt X Y Z | at FRAME key KEY down|up          after launch is 1; KEY back, menu, left, right, up, down,
//   at FRAME background | foreground | focus-lost | focus-gained   enter, space, tab or backtab)
//   at FRAME screenshot NAME                               (the picture of that frame, once drawn)
//   start seed N frame WxH screen NAME flavor F            (first line only, pairs optional: how the run starts)
// Coordinates are design units, origin lower left, from -10000 to 10000; SECONDS from 0 to 600; tilt readings from -16
// to 16 g. A screenshot NAME is a relative path that stays inside the output folder (no "..").
class InputScript {
public:
    struct Command {
        int line = 0;
        std::vector<std::string> words;
    };

    // The largest script taken: 16 MiB and 200,000 lines (a long recorded session has a few tens of thousands).
    static constexpr std::size_t kMostBytes = 16u << 20;
    static constexpr int kMostLines = 200000;

    // Parses the text; on a syntax error or a number out of its range returns nothing and sets `error` ("line N:
    // ..."; words of the line are shown escaped, see engine/base/Printable.h).
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    struct Result {
        bool ok = true;
        std::string message;        // the first unmet expectation or failure
        std::vector<std::string> log; // one line per command run
    };
    // Runs every command; stops at the first unmet expectation. `screenshot` is called with the picture name and
    // returns whether it could write it. Sound checks read the recording audio backend, which the run must have
    // installed (AudioEngine::useRecordingBackend) before the sounds it checks were played.
    Result run(HeadlessDriver& driver, const std::function<bool(const std::string& name)>& screenshot) const;

    const std::vector<Command>& commands() const { return commands_; }

    // For a `wait until` or `repeat until` line: whether what it waits for holds now (a sound: played at any time
    // so far), and the longest it waits, in seconds.
    static bool awaitedHolds(const Command& command);
    static double awaitedSeconds(const Command& command);

    // What the `start` line asks for (nothing given: no start line, or a pair left out).
    struct Start {
        std::optional<std::uint64_t> seed;
        std::optional<Size> frameSize;
        std::string screen;
        std::string flavor;
    };
    Start start() const;

private:
    std::vector<Command> commands_;
};

} // namespace engine
