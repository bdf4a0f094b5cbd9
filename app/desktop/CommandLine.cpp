#include "CommandLine.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {
bool parseSize(const std::string& text, engine::Size& size) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    auto [p1, e1] = std::from_chars(text.data(), text.data() + x, w);
    auto [p2, e2] = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (e1 != std::errc() || e2 != std::errc() || p1 != text.data() + x || p2 != text.data() + text.size()) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    size = {float(w), float(h)};
    return true;
}

template <class T>
bool parseNumber(const std::string& text, T& value) {
    auto [p, e] = std::from_chars(text.data(), text.data() + text.size(), value);
    return e == std::errc() && p == text.data() + text.size();
}
} // namespace

std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") cl.help = true;
        else if (arg == "--headless") cl.forceHeadless = true;
        else if (arg == "--no-video") cl.video = false;
        else if (arg == "--frame") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, cl.frameSize)) { error = "--frame takes WIDTHxHEIGHT, e.g. 1080x1920"; return std::nullopt; }
            cl.frameSizeGiven = true;
        } else if (arg == "--data") { if (!value(cl.dataFolder)) return std::nullopt; }
        else if (arg == "--pictures") { if (!value(cl.picturesFolder)) return std::nullopt; }
        else if (arg == "--resources") { if (!value(cl.resourceFolder)) return std::nullopt; }
        else if (arg == "--out") { if (!value(cl.outputFolder)) return std::nullopt; }
        else if (arg == "--screen") { if (!value(cl.startScreen)) return std::nullopt; }
        else if (arg == "--flavor") { if (!value(cl.flavor)) return std::nullopt; }
        else if (arg == "--script") { if (!value(cl.scriptFile)) return std::nullopt; cl.forceHeadless = true; }
        else if (arg == "--screenshot") { if (!value(cl.screenshotFile)) return std::nullopt; cl.forceHeadless = true; }
        else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, cl.seed)) { error = "--seed takes a whole number"; return std::nullopt; }
            cl.seedGiven = true;
        } else if (arg == "--soak") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, cl.soakSeconds) || cl.soakSeconds <= 0) { error = "--soak takes SECONDS > 0"; return std::nullopt; }
            cl.forceHeadless = true;
        } else if (arg == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, cl.runSeconds) || cl.runSeconds <= 0) { error = "--seconds takes SECONDS > 0"; return std::nullopt; }
        } else {
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
    }
    if (!cl.flavor.empty() && cl.startScreen.empty()) {
        error = "--flavor goes with --screen";
        return std::nullopt;
    }
    return cl;
}

std::string CommandLine::usage(const std::string& program) {
    return "Usage: " + program + " [options]\n"
           "Runs the game in a window when a display exists, headless otherwise.\n\n"
           "  --frame WxH        frame size in pixels (default 640x1136, a phone)\n"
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
           "  --seconds S        headless: play this long instead of the built-in tour\n"
           "  --soak S           headless: random taps, drags, back key, tilt and background for S seconds\n"
           "  --no-video         headless: do not write the video\n"
           "  --help             this text\n";
}
