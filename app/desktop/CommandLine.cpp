/*
 * Turns the program's arguments into a CommandLine, or into a single error text at the first thing
 * that does not fit. The loop reads each option with its value, and the checks on combinations
 * wait until all options are known, so their order on the command line does not matter for them. A
 * script's start values are merged in afterwards by takeScriptStart, which relies on the "given"
 * flags and empty strings left by the parse to tell what the player chose from what is only a
 * default.
 */
#include "CommandLine.h"

#include "engine/base/CheckedNumber.h"
#include "engine/base/Printable.h"

#include <filesystem>
#include <string_view>

namespace {
// A frame a phone or tablet could have, in pixels.
const engine::NumberRange kFrameSide{64, 8192, false, true};
// Simulated time of a headless run: up to a day.
const engine::NumberRange kRunSeconds{0, 86400, true};
// Input events of a soak.
const engine::NumberRange kSoakEvents{1, 999999999, false, true};

// WIDTHxHEIGHT; on a bad value `error` names the side and its range.
bool parseSize(const std::string& text, engine::Size& size, std::string& error) {
    // Splits at the first lower-case "x": "1080x1920" gives x = 4, so the width is read from
    // "1080" and the height from "1920". "1080X1920" has no such separator and gets the format
    // message.
    auto x = text.find('x');
    if (x == std::string::npos) {
        error = "--frame takes WIDTHxHEIGHT, e.g. 1080x1920";
        return false;
    }
    std::string problem;
    auto w = engine::readNumber(std::string_view(text).substr(0, x), kFrameSide, problem);
    if (!w) {
        error = "--frame: WIDTH " + problem;
        return false;
    }
    auto h = engine::readNumber(std::string_view(text).substr(x + 1), kFrameSide, problem);
    if (!h) {
        error = "--frame: HEIGHT " + problem;
        return false;
    }
    // Written only once both sides have passed, so a refused value leaves the caller's size as it
    // was.
    size = {float(*w), float(*h)};
    return true;
}

// `option`'s value in `range`; on a bad one `error` names the option, its range and what was given.
bool parseSeconds(const std::string& option, const std::string& text, double& value, std::string& error) {
    std::string problem;
    auto seconds = engine::readNumber(text, kRunSeconds, problem);
    if (!seconds) {
        error = option + ": SECONDS " + problem;
        return false;
    }
    value = *seconds;
    return true;
}
} // namespace

// Begins at index 1, as argv[0] is the program's own name. --help only sets a flag and the reading
// goes on, so a bad option after it still makes the parse fail.
std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Holds i by reference and moves it on to the value, so the loop's own step then lands on
        // the next option. The next word is taken whatever it looks like, even when it begins with
        // a dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A word that names something: an empty one is refused rather than taken as absent.
        auto word = [&](std::string& out) {
            // The checks after the loop and takeScriptStart read an empty string as "option not
            // given", so no empty word may get into these fields.
            if (!value(out)) return false;
            if (out.empty()) error = arg + " needs a value, not an empty word";
            return !out.empty();
        };
        // A file or folder, made absolute here: the program never changes its folder, but a path read once as
        // relative and joined again later (to the writable folder, say) would point elsewhere.
        auto path = [&](std::string& out) {
            if (!word(out)) return false;
            std::error_code ec;
            // The overload with an error code reports a failure through ec instead of throwing, so
            // it ends as an ordinary error text.
            const std::filesystem::path absolute = std::filesystem::absolute(out, ec);
            if (ec) {
                error = arg + ": " + engine::printable(out) + " cannot be made a full path: " + ec.message();
                return false;
            }
            // Tidies "." and ".." by text alone, without following links or needing the file to
            // exist: "../b" given in /home/a becomes /home/a/../b and then /home/b.
            out = absolute.lexically_normal().string();
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") cl.help = true;
        else if (arg == "--headless") cl.forceHeadless = true;
        else if (arg == "--no-video") cl.video = false;
        else if (arg == "--full-redraw") cl.fullRedraw = true;
        else if (arg == "--frame-crcs") { if (!path(cl.frameCrcFile)) return std::nullopt; cl.forceHeadless = true; }
        else if (arg == "--frame") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, cl.frameSize, error)) return std::nullopt;
            // The size alone cannot show that it was asked for, since a typed 640x1136 equals the
            // default. This flag keeps a script's frame size from replacing it.
            cl.frameSizeGiven = true;
        } else if (arg == "--data") { if (!path(cl.dataFolder)) return std::nullopt; }
        else if (arg == "--pictures") { if (!path(cl.picturesFolder)) return std::nullopt; }
        else if (arg == "--resources") { if (!path(cl.resourceFolder)) return std::nullopt; }
        else if (arg == "--out") { if (!path(cl.outputFolder)) return std::nullopt; cl.outputFolderGiven = true; }
        else if (arg == "--record") { if (!path(cl.recordFile)) return std::nullopt; }
        else if (arg == "--screen") { if (!word(cl.startScreen)) return std::nullopt; }
        else if (arg == "--flavor") { if (!word(cl.flavor)) return std::nullopt; }
        else if (arg == "--script") { if (!path(cl.scriptFile)) return std::nullopt; cl.forceHeadless = true; }
        else if (arg == "--screenshot") { if (!path(cl.screenshotFile)) return std::nullopt; cl.forceHeadless = true; }
        else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            std::string problem;
            auto seed = engine::readUnsigned(v, problem);
            if (!seed) { error = "--seed: N " + problem; return std::nullopt; }
            // The default seed is 0, a number like any other, so seedGiven records separately that
            // the option was there.
            cl.seed = *seed;
            cl.seedGiven = true;
        } else if (arg == "--soak") {
            if (!value(v)) return std::nullopt;
            // The option's own name is passed on to begin the error text, which lets --soak and
            // --seconds share one reader and one range.
            if (!parseSeconds(arg, v, cl.soakSeconds, error)) return std::nullopt;
            cl.forceHeadless = true;
        } else if (arg == "--soak-events") {
            if (!value(v)) return std::nullopt;
            std::string problem;
            auto events = engine::readNumber(v, kSoakEvents, problem);
            if (!events) { error = "--soak-events: N " + problem; return std::nullopt; }
            // The range ends at 999999999, far below what the 64-bit count can hold, so the
            // conversion cannot overflow.
            cl.soakEvents = static_cast<std::int64_t>(*events);
            cl.forceHeadless = true;
        } else if (arg == "--seconds") {
            if (!value(v)) return std::nullopt;
            // Unlike the soak options, this one leaves forceHeadless as it was.
            if (!parseSeconds(arg, v, cl.runSeconds, error)) return std::nullopt;
        } else {
            // Options are compared as whole words, so "--seed=5" matches none of them and ends
            // here; the value has to be a word of its own.
            error = "unknown option " + engine::printable(arg) + " (see --help)";
            return std::nullopt;
        }
    }
    // The one flag stands for every option above that forces a headless run, --frame-crcs and
    // --soak-events included.
    if (!cl.recordFile.empty() && cl.forceHeadless) {
        error = "--record records a window session; it does not go with --headless, --script, --screenshot or --soak";
        return std::nullopt;
    }
    // Each kind of run counts as 0 or 1. --script with --seconds 5 gives 1 + 1 + 0 = 2 and is
    // refused, while --soak 60 with --soak-events 1000 gives 0 + 0 + 1 = 1 and passes, as both are
    // limits of the same soak.
    const int plays = int(!cl.scriptFile.empty()) + int(cl.runSeconds > 0) + int(cl.soakSeconds > 0 || cl.soakEvents > 0);
    if (plays > 1) {
        error = "--script, --seconds and --soak (or --soak-events) each say what the run plays: give one of them";
        return std::nullopt;
    }
    if (!cl.flavor.empty() && cl.startScreen.empty()) {
        error = "--flavor goes with --screen";
        return std::nullopt;
    }
    return cl;
}

// The ranges and defaults are typed into this text by hand: a change to the constants above or to
// the defaults in CommandLine has to be repeated here.
std::string CommandLine::usage(const std::string& program) {
    return "Usage: " + program + " [options]\n"
           "Runs the game in a window when a display exists, headless otherwise.\n\n"
           "  --frame WxH        frame size in pixels, each side 64 to 8192 (default 640x1136, a phone)\n"
           "  --headless         run without a window even when a display exists\n"
           "  --data DIR         writable data folder (default: the XDG data folder)\n"
           "  --pictures DIR     folder that receives album pictures (default: the XDG pictures folder)\n"
           "  --resources DIR    packaged resource folder\n"
           "  --seed N           seed of the random generators (default: the time)\n"
           "  --script FILE      play a script of inputs headless (see docs/command-line.md)\n"
           "  --out DIR          folder for screenshots, the summary and the video (default lollipop-run)\n"
           "  --screen NAME      start on that screen (e.g. AddIngredients) instead of the loading screen\n"
           "  --flavor F         with --screen: the lollipop's flavour (strawberry, banana, ...)\n"
           "  --screenshot FILE  write a picture of the last frame\n"
           "  --record FILE      window: write the player's input into FILE as a script that replays the session;\n"
           "                     F12 marks a screenshot, --out DIR keeps the window's pictures of them\n"
           "  --seconds S        headless: play S seconds (up to 86400) instead of the built-in tour\n"
           "  --soak S           headless: random taps, drags, back key, tilt and background for S seconds (up to 86400)\n"
           "  --soak-events N    headless: the soak until N input events (1 to 999999999), with --soak the first to come\n"
           "  --no-video         headless: do not write the video\n"
           "  --full-redraw      draw every frame whole, changed or not (to compare or diagnose)\n"
           "  --frame-crcs FILE  headless: write a CRC-32 of every frame's picture into FILE, one a line\n"
           "  --help             this text\n";
}

// Belongs after parse and before the values are used. A seed or size taken from the script also
// sets its flag, so a second call with another start line does not replace it.
void CommandLine::takeScriptStart(const engine::InputScript::Start& start) {
    if (start.seed && !seedGiven) {
        seed = *start.seed;
        seedGiven = true;
    }
    if (start.frameSize && !frameSizeGiven) {
        frameSize = *start.frameSize;
        frameSizeGiven = true;
    }
    // Screen and flavour are taken as a pair. With --screen given and no --flavor, the script's
    // flavour is left out too, because it was meant for the script's own screen.
    if (!start.screen.empty() && startScreen.empty()) {
        startScreen = start.screen;
        flavor = start.flavor;
    }
}
