/*
 * Parses the built-in tour once, when the object is made, into lists of script lines per screen,
 * then turns single lines into moves for the soak's player. `nextPart` hands out a list and counts
 * what it has handed out; `inputFor` and `waitFor` are static and work on one line at a time from
 * the state of the running game. For a `wait until` line only `waitFor` can give a move, for other
 * lines only `inputFor`, so a line has to be offered to both.
 */
#include "SoakRescue.h"

#include "Tour.h"

#include "engine/base/CheckedNumber.h"
#include "engine/director/Director.h"
#include "engine/testing/HeadlessDriver.h"

#include <cmath>

using namespace engine;

namespace {

// The visible area the tour's points are written for.
constexpr float kTourWidth = 640, kTourHeight = 1136;

// The tour stirs with the blender; where the player chose the spoon, the blender has gone and the spoon stirs.
const std::map<std::string, std::string> kStandIns{{"blender", "spoon"}};

double number(const std::string& word) { return parseNumberText(word).value_or(0); }
// Rounded, not cut: a quotient that lands just under a whole number would otherwise lose a frame.
int frames(const std::string& seconds) { return static_cast<int>(std::lround(number(seconds) / HeadlessDriver::kStep)); }

// A tour point on this frame: the tour's visible area centred on this one.
Vec2 onThisFrame(const std::string& x, const std::string& y) {
    Director* director = Director::getInstance();
    Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    // On a visible area 768 wide with its origin at 0, x = 320 becomes 320 + 0 + (768 - 640) / 2 =
    // 384; on a narrower one than the tour's the shift is negative.
    return {float(number(x)) + origin.x + (visible.width - kTourWidth) / 2,
            float(number(y)) + origin.y + (visible.height - kTourHeight) / 2};
}

// A `wait until` line (the condition is checked by waitFor).
bool waitsUntil(const InputScript::Command& command) {
    return command.words.size() > 1 && command.words[0] == "wait" && command.words[1] == "until";
}

// The simulated seconds a line takes at least, for counting a repeat's rounds.
double secondsOf(const InputScript::Command& command) {
    const auto& w = command.words;
    const double frame = HeadlessDriver::kStep;
    if (w[0] == "wait" && !waitsUntil(command)) return number(w[1]);
    if (w[0] == "tap") return 2 * frame;
    // The duration is the last word whether the places are given as nodes or as points.
    if (w[0] == "drag" || w[0] == "hold") return number(w.back()) + 2 * frame;
    return 0;
}

// The most rounds of a repeat played out.
constexpr int kMostRounds = 400;

} // namespace

SoakRescue::SoakRescue(std::uint64_t seed) {
    std::string error;
    std::optional<InputScript> tour = InputScript::parse(tourScript(seed), error);
    // A tour that does not parse leaves `parts_` empty, and `nextPart` then returns null for every
    // screen.
    if (!tour) return;
    std::vector<InputScript::Command>* part = nullptr;
    const InputScript::Command* repeat = nullptr;
    std::vector<InputScript::Command> body;
    for (const InputScript::Command& command : tour->commands()) {
        const auto& w = command.words;
        if (w.size() == 3 && w[0] == "expect" && w[1] == "screen") {
            // Until the first such line `part` is null and the tour's opening lines are dropped. A
            // screen met again gets a new list: `EatLayer` has two, the second from the line after
            // `tap eat_again`.
            part = &parts_[w[2]].emplace_back();
            continue;
        }
        if (w[0] == "repeat") {
            repeat = &command;
            body.clear();
        } else if (w[0] == "end" && repeat) {
            double round = 0;
            for (const InputScript::Command& line : body) round += secondsOf(line);
            // Rounded up so the rounds fill the whole time: four strokes of 0.4 s and their extra
            // frames within 120 s make at most 75. A body that takes no time is played once, which
            // also avoids dividing by zero.
            const double rounds = round > 0 ? std::ceil(InputScript::awaitedSeconds(*repeat) / round) : 1;
            for (int i = 0; i < std::min(rounds, double(kMostRounds)); ++i)
                if (part) part->insert(part->end(), body.begin(), body.end());
            repeat = nullptr;
        } else if (repeat) {
            // Held back until `end`, as the number of rounds depends on the length of the whole
            // body.
            body.push_back(command);
        } else if (part) {
            part->push_back(command);
        }
    }
}

const std::vector<InputScript::Command>* SoakRescue::nextPart(const std::string& screen) {
    auto found = parts_.find(screen);
    if (found == parts_.end() || found->second.empty()) return nullptr;
    std::size_t& played = played_[screen];
    // The count rises with each call, whether or not the part is played through: with two parts,
    // calls give 0, 1, 0. The pointer stays good as long as this object, since `parts_` is filled
    // only in the constructor.
    return &found->second[played++ % found->second.size()];
}

// The number of words tells the forms of a line apart. Nodes are looked up at the moment of the
// call, so the move fits only while they stay where they are.
std::optional<SoakInput> SoakRescue::inputFor(const InputScript::Command& command, const HeadlessDriver& driver) {
    const auto& w = command.words;
    const std::string& c = w[0];
    // A node word's point ("NODE" or "NODE@X,Y"), on the stand-in where the tour's node has gone.
    auto node = [&](const std::string& word) -> std::optional<Vec2> {
        const std::string name = HeadlessDriver::nodeNameOf(word);
        if (auto standIn = kStandIns.find(name);
            standIn != kStandIns.end() && !driver.isShown(name) && driver.isShown(standIn->second))
            return HeadlessDriver::nodePoint(standIn->second + word.substr(name.size()));
        return HeadlessDriver::nodePoint(word);
    };
    // Must come before the plain wait, which would read "until" as 0 seconds.
    if (waitsUntil(command)) return std::nullopt; // see waitFor
    if (c == "wait") return SoakInput::wait(frames(w[1]));
    if (c == "back") return SoakInput::back();
    if (c == "background") return SoakInput::background();
    if (c == "foreground") return SoakInput::foreground();
    if (c == "tilt") return SoakInput::tilt(number(w[1]), number(w[2]), number(w[3]));
    if (c == "tap") {
        if (w.size() == 3) return SoakInput::tap(onThisFrame(w[1], w[2]));
        if (auto at = node(w[1])) return SoakInput::tap(*at);
        return std::nullopt;
    }
    if (c == "hold") {
        if (w.size() == 4) return SoakInput::hold(onThisFrame(w[1], w[2]), frames(w[3]));
        if (auto at = node(w[1])) return SoakInput::hold(*at, frames(w[2]));
        return std::nullopt;
    }
    if (c == "drag") {
        if (w.size() == 6) return SoakInput::drag(onThisFrame(w[1], w[2]), onThisFrame(w[3], w[4]), frames(w[5]));
        auto from = node(w[1]);
        if (!from) return std::nullopt;
        if (w.size() == 5) return SoakInput::drag(*from, onThisFrame(w[2], w[3]), frames(w[4]));
        if (auto to = node(w[2])) return SoakInput::drag(*from, *to, frames(w[3]));
        return std::nullopt;
    }
    return std::nullopt; // screenshot, expect
}

std::optional<SoakInput> SoakRescue::waitFor(const InputScript::Command& command, int& waited) {
    constexpr int kShortWait = 6; // frames
    if (!waitsUntil(command)) return std::nullopt;
    // Checked before waiting, so something already there costs no frames. Running out of time ends
    // the line just as success does, and the part goes on.
    if (!InputScript::awaitedHolds(command) && waited * HeadlessDriver::kStep < InputScript::awaitedSeconds(command)) {
        waited += kShortWait;
        return SoakInput::wait(kShortWait);
    }
    // Without this the next `wait until` would start with this one's time already used up.
    waited = 0;
    return std::nullopt;
}
