#pragma once
#include "SoakInput.h"

#include "engine/testing/InputScript.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class HeadlessDriver;
}

// The built-in tour's moves, cut screen by screen at its "expect screen" lines: what the soak plays on a screen that
// random play has not got past in a while (a long stroke, every bite). A screen the tour passes more than once (the
// decoration screen, the candy box, the eating screen) has a part for each pass, played in turn. A repeat of the
// tour is played out as its lines over and over, as many rounds as its time allows (the part ends anyway when
// the screen moves on); a `wait until` waits as the tour does, in short waits.
class SoakRescue {
public:
    explicit SoakRescue(std::uint64_t seed);

    // The moves of `screen`'s next part (the first again after the last); nothing when the tour never shows it.
    const std::vector<engine::InputScript::Command>* nextPart(const std::string& screen);

    // The input a tour line plays now on the running screen: its nodes' places and points (NODE@X,Y) looked up, its
    // plain points (written for a 640 x 1136 visible area) moved to this frame's. Nothing for checks, pictures,
    // waits until something comes (waitFor) and missing nodes.
    static std::optional<SoakInput> inputFor(const engine::InputScript::Command& command,
                                             const engine::HeadlessDriver& driver);

    // For a `wait until` line: the next short wait while what it waits for has not come and its time is not up
    // (`waited` counts the frames waited on the line so far, and goes back to 0 when the line is done); nothing
    // once the line is done, and for every other line.
    static std::optional<SoakInput> waitFor(const engine::InputScript::Command& command, int& waited);

private:
    std::map<std::string, std::vector<std::vector<engine::InputScript::Command>>> parts_;
    std::map<std::string, std::size_t> played_;
};
